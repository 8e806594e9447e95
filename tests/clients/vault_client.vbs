' Uses the SorvaneX.Vault object from VBScript: every member, and its errors.
' Usage: cscript //nologo vault_client.vbs FOLDER KEY TEXT
'   TEXT: any Unicode text, for the string round trip.
'   FOLDER holds plain.txt; the script writes its own files there, decrypts
'   by-native.vlt and by-cli.vlt into .out files when they exist, and encrypts plain.txt
'   into by-vault.vlt.
' Runs joined after client_common.vbs, which its runner puts first.
Dim vault : Set vault = CreateObject("SorvaneX.Vault")

' The key derivation's cost: log2 of scrypt's N. The lowest keeps the test fast.
Check vault.KdfCost = 16, "KdfCost starts at 16"
vault.KdfCost = 10
Check vault.KdfCost = 10, "KdfCost written"
On Error Resume Next
vault.KdfCost = 40
Check Err.Number <> 0 And InStr(Err.Description, "KdfCost must be from") = 1, "a cost out of range is refused"
Err.Clear
On Error GoTo 0
Check vault.KdfCost = 10, "a refused cost changes nothing"

' Strings: any Unicode text, printable output, never silent garbage.
Dim sealed : sealed = vault.EncryptString(key, text)
Check Left(sealed, 10) = "U09SVkFORR", "a Vault text"
Check vault.DecryptString(key, sealed) = text, "string round trip"
Check vault.EncryptString(key, text) <> sealed, "salted: the same text seals differently"
On Error Resume Next
Dim garbage : garbage = vault.DecryptString("wrong", sealed)
Check Err.Number = &H80040203, "a wrong key raises &H80040203"
Check Err.Description = "Invalid key / File is not encrypted", "with its description"
Check Err.Source = "SorvaneX.Vault", "and its source"
Err.Clear
garbage = vault.DecryptString(key, Left(sealed, Len(sealed) - 4))
Check Err.Number = &H80040205, "a changed text raises &H80040205"
Check Err.Description = "File is damaged or has been changed", "with its description"
Err.Clear
On Error GoTo 0

' Files: result codes; decryption reads both formats; legacy files are upgraded.
Dim plain : plain = folder & "\plain.txt"
Dim own : own = folder & "\vbs.vlt"
Dim back : back = folder & "\vbs.out"
Check vault.EncryptFile(key, plain, own) = 0, "EncryptFile"
Check vault.IsVaultFile(own), "IsVaultFile"
Check Not vault.IsVaultFile(plain), "a plain file is no Vault file"
Check vault.DecryptFile(key, own, back) = 0, "DecryptFile"
Check files.OpenTextFile(back).ReadAll = files.OpenTextFile(plain).ReadAll, "decrypted file equals the original"
Check vault.DecryptFile("wrong", own, folder & "\none.out") = -3, "a wrong key gives -3"
Check Not files.FileExists(folder & "\none.out"), "and writes nothing"
Check vault.EncryptFile("", plain, own) = -4, "an empty key gives -4"
Check vault.EncryptFile(key, folder & "\missing.txt", own) = -1, "a missing input gives -1"

Dim legacy : Set legacy = CreateObject("SorvaneX.SorvaneA")
Dim old : old = folder & "\vbs-legacy.enc"
Check legacy.EncryptFile(key, plain, old) = 0, "a legacy file"
Check vault.DecryptFile(key, old, back) = 0, "DecryptFile reads it"
Check vault.UpgradeFile(key, old, old) = 0, "UpgradeFile in place"
Check vault.IsVaultFile(old), "now a Vault file"
Check vault.DecryptFile(key, old, back) = 0, "the upgraded file decrypts"
Check files.OpenTextFile(back).ReadAll = files.OpenTextFile(plain).ReadAll, "to the original"

' Texts protected for this Windows user (Scope left out) or this computer (1).
Dim protectedText : protectedText = vault.ProtectString(text)
Check vault.UnprotectString(protectedText) = text, "ProtectString round trip"
Check vault.UnprotectString(vault.ProtectString(text, 1)) = text, "for this computer too"
On Error Resume Next
garbage = vault.UnprotectString(Left(protectedText, Len(protectedText) - 8))
Check Err.Number = &H80040205, "a damaged protected text raises &H80040205"
Err.Clear
On Error GoTo 0

' Agreement with the native reader and writer.
If files.FileExists(folder & "\by-native.vlt") Then
    Check vault.DecryptFile(key, folder & "\by-native.vlt", folder & "\by-native.out") = 0, "decrypts the native file"
End If
If files.FileExists(folder & "\by-cli.vlt") Then
    Check vault.DecryptFile(key, folder & "\by-cli.vlt", folder & "\by-cli.out") = 0, "decrypts the tool's file"
End If
Check vault.EncryptFile(key, plain, folder & "\by-vault.vlt") = 0, "encrypts for the native reader"

Finish
