' The script examples' encrypted inputs, in the folder given: report.pdf in the legacy
' format with the key "my key", as report.pdf.enc and as old.enc.
Set sorvane = CreateObject("SorvaneX.SorvaneA")
folder = WScript.Arguments(0)
For Each name In Array("report.pdf.enc", "old.enc")
  If sorvane.EncryptFile("my key", folder & "\report.pdf", folder & "\" & name) <> 0 Then WScript.Quit 1
Next
