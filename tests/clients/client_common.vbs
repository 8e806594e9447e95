' What every VBScript client shares: its arguments, its checks and its ending. VBScript
' has no include (and wine's has no ExecuteGlobal), so the runners join this file and
' the client into one script.
' Arguments: FOLDER KEY TEXT, then what the client itself takes.
Option Explicit

Dim failures : failures = 0
Sub Check(condition, what)
    If Not condition Then
        WScript.Echo "FAIL: " & what
        failures = failures + 1
    End If
End Sub

' Reports the count of failures and ends with it as the exit status.
Sub Finish()
    WScript.Echo "vbscript: " & failures & " failures"
    WScript.Quit failures
End Sub

Dim folder, key, text
folder = WScript.Arguments(0)
key = WScript.Arguments(1)
text = WScript.Arguments(2)

Dim files : Set files = CreateObject("Scripting.FileSystemObject")
