// Uses the SorvaneX control from JScript: every operation and every property.
// Usage: cscript //nologo sorvane_client.js FOLDER KEY TEXT [EXPECTED_HEX EXPECTED_CHECKSUM]
//   FOLDER holds plain.txt; the script writes its own files there, decrypts
//   by-cli.enc into by-cli.out when it exists, and encrypts plain.txt into by-control.enc.
//   EXPECTED_HEX and EXPECTED_CHECKSUM: what another tool gave for TEXT, to compare.
// The part every client shares, from beside this script.
eval((function () {
    var shared = new ActiveXObject("Scripting.FileSystemObject");
    var path = shared.BuildPath(shared.GetParentFolderName(WScript.ScriptFullName), "client_common.js");
    return shared.OpenTextFile(path).ReadAll();
})());

var sorvane = new ActiveXObject("SorvaneX.SorvaneA");

// Strings, as hex text and as byte text.
check(sorvane.HexEncryptStrings === true, "HexEncryptStrings starts true");
var encrypted = sorvane.EncryptString(key, text);
check(/^[0-9A-F]*$/.test(encrypted) && encrypted.length === 2 * text.length, "upper-case hex text");
check(sorvane.DecryptString(key, encrypted) === text, "hex round trip");
check(sorvane.DecryptString(key, encrypted + "7") === text, "an odd last digit is ignored");
sorvane.HexEncryptStrings = false;
var bytes = sorvane.EncryptString(key, text);
check(bytes.length === text.length, "byte text has one character a byte");
check(sorvane.DecryptString(key, bytes) === text, "byte round trip");
sorvane.HexEncryptStrings = true;
check(sorvane.EncryptString(key, "") === "" && sorvane.DecryptString(key, "") === "", "empty texts");

// Checksums.
check(sorvane.StringChecksum("abc") === "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", "SHA-256 of abc");
check(sorvane.StringChecksum("") === "" && sorvane.FileChecksum(folder + "\\missing.txt") === "", "no checksum for nothing");
sorvane.HexChecksum = false;
check(sorvane.StringChecksum("abc").length === 32, "byte-text checksum");
sorvane.HexChecksum = true;

// Files: encrypt, decrypt, the wrong key, checksum and wipe.
var plain = folder + "\\plain.txt", own = folder + "\\js.enc", back = folder + "\\js.out";
check(sorvane.EncryptFile(key, plain, own) === 0, "EncryptFile");
check(sorvane.DecryptFile(key, own, back) === 0, "DecryptFile");
check(sorvane.FileChecksum(back) === sorvane.FileChecksum(plain), "decrypted file equals the original");
check(sorvane.DecryptFile("wrong", own, back) === -3, "a wrong key is refused");
check(sorvane.DecryptFile(key, plain, back) === -3, "a file never encrypted is refused");
check(sorvane.WipeFile(back) === 0 && !files.FileExists(back), "WipeFile");
check(sorvane.WipeFile(back) === -1, "wiping a missing file");

// The window component's members.
sorvane.Enabled = false;
sorvane.Visible = false;
sorvane.DoubleBuffered = true;
check(!sorvane.Enabled && !sorvane.Visible && sorvane.DoubleBuffered, "window properties written");
check(sorvane.AlignDisabled === false && sorvane.VisibleDockClientCount === 0, "no alignment, no docking");
check(sorvane.DrawTextBiDiModeFlagsReadingOnly() === 0 && !sorvane.IsRightToLeft() &&
      !sorvane.UseRightToLeftReading() && !sorvane.UseRightToLeftScrollBar(), "left to right");
sorvane.InitiateAction();
sorvane.SetSubComponent(true);

// Agreement with another tool.
if (WScript.Arguments.length >= 5) {
    check(encrypted === WScript.Arguments(3), "EncryptString agrees with the command-line tool");
    check(sorvane.StringChecksum(text) === WScript.Arguments(4), "StringChecksum agrees with the command-line tool");
}
if (files.FileExists(folder + "\\by-cli.enc"))
    check(sorvane.DecryptFile(key, folder + "\\by-cli.enc", folder + "\\by-cli.out") === 0, "decrypts the tool's file");
check(sorvane.EncryptFile(key, plain, folder + "\\by-control.enc") === 0, "encrypts for the tool");

finish();
