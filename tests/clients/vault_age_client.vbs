' Uses the SorvaneX.Vault object's age members from VBScript: identities, files and
' armored strings to recipients, age passphrase files, and their errors.
' Usage: cscript //nologo vault_age_client.vbs FOLDER KEY TEXT (run joined after client_common.vbs)
'   FOLDER holds plain.txt; the script writes its own files there.
'   TEXT: any Unicode text, for the string round trip.
Function ReadAll(path)
    Dim stream : Set stream = CreateObject("Scripting.FileSystemObject").OpenTextFile(path)
    ReadAll = ""
    If Not stream.AtEndOfStream Then ReadAll = stream.ReadAll()
    stream.Close
End Function
Dim plain : plain = folder & "\plain.txt"

' Example: a key pair, a file to two recipients, and back with one identity.
Dim vault : Set vault = CreateObject("SorvaneX.Vault")
Dim alice : alice = vault.GenerateIdentity()   ' AGE-SECRET-KEY-1..., keep it secret
Dim bob : bob = vault.GenerateIdentity()
Dim recipients : recipients = Array(vault.RecipientOf(alice), vault.RecipientOf(bob))
If vault.EncryptFileTo(recipients, plain, folder & "\plain.txt.age") <> 0 Then WScript.Echo "encryption failed"
If vault.DecryptFileWith(bob, folder & "\plain.txt.age", folder & "\vbs.out") <> 0 Then WScript.Echo "decryption failed"
' End of the example.

Check Left(alice, 16) = "AGE-SECRET-KEY-1" And Len(alice) = 74, "GenerateIdentity"
Check Left(recipients(0), 4) = "age1" And Len(recipients(0)) = 62, "RecipientOf"
Check vault.IsVaultFile(folder & "\plain.txt.age"), "IsVaultFile knows age files"
Check ReadAll(folder & "\vbs.out") = ReadAll(plain), "array of recipients, one identity"
Check vault.EncryptFileTo(recipients(0) & ", " & recipients(1), plain, folder & "\vbs-string.age") = 0, "recipients as one string"
Check vault.DecryptFileWith(Array(bob, alice), folder & "\vbs-string.age", folder & "\vbs.out") = 0, "identities as an array"

' An identity file in age-keygen's format, as a path.
Dim keyFile : Set keyFile = files.CreateTextFile(folder & "\alice.txt", True)
keyFile.WriteLine "# public key: " & recipients(0)
keyFile.WriteLine alice
keyFile.Close
Check vault.DecryptFileWith(folder & "\alice.txt", folder & "\vbs-string.age", folder & "\vbs-file.out") = 0, "an identity file"
Check ReadAll(folder & "\vbs-file.out") = ReadAll(plain), "decrypts to the original"

' Failures: result codes, and nothing written.
Dim other : other = vault.GenerateIdentity()
Check vault.DecryptFileWith(other, folder & "\plain.txt.age", folder & "\none.out") = -3, "no identity matches: -3"
Check vault.DecryptFileWith(alice, plain, folder & "\none.out") = -3, "not an age file: -3"
Check vault.EncryptFileTo("", plain, folder & "\none.out") = -4, "no recipient: -4"
Check vault.EncryptFileTo("age1notarecipient", plain, folder & "\none.out") = -4, "a bad recipient: -4"
Check Not files.FileExists(folder & "\none.out"), "and nothing written"

' Strings: armored age text.
Dim armored : armored = vault.EncryptStringTo(recipients, text)
Check Left(armored, 34) = "-----BEGIN AGE ENCRYPTED FILE-----", "armored"
Check vault.DecryptStringWith(alice, armored) = text, "string round trip"
On Error Resume Next
Dim garbage : garbage = vault.DecryptStringWith(other, armored)
Check Err.Number = &H80040203, "no identity matches: &H80040203"
Check Err.Description = "Invalid key / File is not encrypted", "with its description"
Check Err.Source = "SorvaneX.Vault", "and its source"
Err.Clear
garbage = vault.RecipientOf("AGE-SECRET-KEY-1")
Check Err.Number = &H80040204, "a bad identity: &H80040204"
Check Err.Description = "No age recipient or identity, or one that is not valid", "with its description"
Err.Clear
garbage = vault.EncryptFileTo(42, plain, folder & "\none.out")
Check Err.Number = &H80020005, "a number is no recipient: type mismatch"
Err.Clear
On Error GoTo 0

Finish
