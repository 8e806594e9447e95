' Uses the SorvaneX control from VBScript: every operation and every property.
' Usage: cscript //nologo sorvane_client.vbs FOLDER KEY TEXT [EXPECTED_HEX EXPECTED_CHECKSUM]
'   FOLDER holds plain.txt; the script writes its own files there, decrypts
'   by-cli.enc into by-cli.out when it exists, and encrypts plain.txt into by-control.enc.
'   EXPECTED_HEX and EXPECTED_CHECKSUM: what another tool gave for TEXT, to compare.
' Runs joined after client_common.vbs, which its runner puts first.
Dim sorvane : Set sorvane = CreateObject("SorvaneX.SorvaneA")

' Strings, as hex text and as byte text.
Check sorvane.HexEncryptStrings = True, "HexEncryptStrings starts true"
Dim encrypted : encrypted = sorvane.EncryptString(key, text)
Check Len(encrypted) = 2 * Len(text), "hex text has two digits a character"
Check sorvane.DecryptString(key, encrypted) = text, "hex round trip"
Check sorvane.DecryptString(key, LCase(encrypted)) = text, "lower-case hex is read too"
Check sorvane.DecryptString("wrong", encrypted) <> text, "a wrong key gives other text"
sorvane.HexEncryptStrings = False
Dim bytes : bytes = sorvane.EncryptString(key, text)
Check Len(bytes) = Len(text), "byte text has one character a byte"
Check sorvane.DecryptString(key, bytes) = text, "byte round trip"
sorvane.HexEncryptStrings = True

' Checksums.
Check sorvane.StringChecksum("abc") = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", "SHA-256 of abc"
sorvane.HexChecksum = False
Check Len(sorvane.StringChecksum("abc")) = 32, "byte-text checksum"
sorvane.HexChecksum = True

' Files: encrypt, decrypt, the wrong key, the empty key, checksum and wipe.
Dim plain : plain = folder & "\plain.txt"
Dim own : own = folder & "\vbs.enc"
Dim back : back = folder & "\vbs.out"
Check sorvane.EncryptFile(key, plain, own) = 0, "EncryptFile"
Check sorvane.DecryptFile(key, own, back) = 0, "DecryptFile"
Check sorvane.FileChecksum(back) = sorvane.FileChecksum(plain), "decrypted file equals the original"
Check sorvane.DecryptFile("wrong", own, back) = -3, "a wrong key is refused"
Check sorvane.EncryptFile("", plain, own) = -4, "an empty key is refused"
Check sorvane.EncryptFile(key, folder & "\missing.txt", own) = -1, "a missing input"
Check sorvane.WipeFile(back) = 0, "WipeFile"
Check Not files.FileExists(back), "the wiped file is gone"

' The window component's members.
Check sorvane.Enabled And sorvane.Visible, "enabled and visible"
sorvane.Enabled = False : Check Not sorvane.Enabled, "Enabled written"
sorvane.Visible = False : Check Not sorvane.Visible, "Visible written"
sorvane.DoubleBuffered = True : Check sorvane.DoubleBuffered, "DoubleBuffered written"
Check Not sorvane.AlignDisabled, "AlignDisabled"
Check sorvane.VisibleDockClientCount = 0, "VisibleDockClientCount"
Check sorvane.DrawTextBiDiModeFlagsReadingOnly = 0, "DrawTextBiDiModeFlagsReadingOnly"
Check Not (sorvane.IsRightToLeft Or sorvane.UseRightToLeftReading Or sorvane.UseRightToLeftScrollBar), "left to right"
sorvane.InitiateAction
sorvane.SetSubComponent True
Check sorvane.DecryptString(key, encrypted) = text, "window members leave the operations alone"

' Agreement with another tool.
If WScript.Arguments.Count >= 5 Then
    Check encrypted = WScript.Arguments(3), "EncryptString agrees with the command-line tool"
    Check sorvane.StringChecksum(text) = WScript.Arguments(4), "StringChecksum agrees with the command-line tool"
End If
If files.FileExists(folder & "\by-cli.enc") Then
    Check sorvane.DecryptFile(key, folder & "\by-cli.enc", folder & "\by-cli.out") = 0, "decrypts the tool's file"
End If
Check sorvane.EncryptFile(key, plain, folder & "\by-control.enc") = 0, "encrypts for the tool"

Finish
