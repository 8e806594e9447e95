// Uses the SorvaneX.Vault object from JScript: every member, and its errors.
// Usage: cscript //nologo vault_client.js FOLDER KEY TEXT
//   TEXT: any Unicode text, for the string round trip.
//   FOLDER holds plain.txt; the script writes its own files there, decrypts
//   by-native.vlt and by-cli.vlt into .out files when they exist, and encrypts plain.txt
//   into by-vault.vlt.
// The part every client shares, from beside this script.
eval((function () {
    var shared = new ActiveXObject("Scripting.FileSystemObject");
    var path = shared.BuildPath(shared.GetParentFolderName(WScript.ScriptFullName), "client_common.js");
    return shared.OpenTextFile(path).ReadAll();
})());

var vault = new ActiveXObject("SorvaneX.Vault");

// The key derivation's cost: log2 of scrypt's N. The lowest keeps the test fast.
check(vault.KdfCost === 16, "KdfCost starts at 16");
vault.KdfCost = 10;
check(vault.KdfCost === 10, "KdfCost written");
var refused = raised(function () { vault.KdfCost = 9; });
check(refused !== null && refused.description.indexOf("KdfCost must be from") === 0, "a cost out of range is refused");

// Strings: any Unicode text, printable output, never silent garbage.
check(text.length > 0, "a text to seal");
var sealed = vault.EncryptString(key, text);
check(/^[A-Za-z0-9+\/=]+$/.test(sealed), "printable base64");
check(vault.DecryptString(key, sealed) === text, "string round trip");
var wrong = raised(function () { vault.DecryptString("wrong", sealed); });
check(wrong !== null && (wrong.number >>> 0) === 0x80040203, "a wrong key raises 0x80040203");
check(wrong !== null && wrong.description === "Invalid key / File is not encrypted", "with its description");
var changed = raised(function () { vault.DecryptString(key, sealed.substring(0, sealed.length - 4)); });
check(changed !== null && (changed.number >>> 0) === 0x80040205, "a changed text raises 0x80040205");
check(changed !== null && changed.description === "File is damaged or has been changed", "with its description");

// Files: result codes; decryption reads both formats; legacy files are upgraded.
var plain = folder + "\\plain.txt", own = folder + "\\js.vlt", back = folder + "\\js.out";
check(vault.EncryptFile(key, plain, own) === 0, "EncryptFile");
check(vault.IsVaultFile(own) && !vault.IsVaultFile(plain), "IsVaultFile");
check(vault.DecryptFile(key, own, back) === 0, "DecryptFile");
check(readAll(files, back) === readAll(files, plain), "decrypted file equals the original");
check(vault.DecryptFile("wrong", own, folder + "\\none.out") === -3, "a wrong key gives -3");
check(!files.FileExists(folder + "\\none.out"), "and writes nothing");

var legacy = new ActiveXObject("SorvaneX.SorvaneA");
var old = folder + "\\js-legacy.enc";
check(legacy.EncryptFile(key, plain, old) === 0, "a legacy file");
check(vault.UpgradeFile(key, old, folder + "\\js-upgraded.vlt") === 0, "UpgradeFile beside it");
check(vault.DecryptFile(key, folder + "\\js-upgraded.vlt", back) === 0, "the upgraded file decrypts");
check(readAll(files, back) === readAll(files, plain), "to the original");

// Texts protected for this Windows user (Scope left out) or this computer (1).
var protectedText = vault.ProtectString(text);
check(vault.UnprotectString(protectedText) === text, "ProtectString round trip");
check(vault.UnprotectString(vault.ProtectString(text, 1)) === text, "for this computer too");
var damaged = raised(function () { vault.UnprotectString(protectedText.substring(0, protectedText.length - 8)); });
check(damaged !== null && (damaged.number >>> 0) === 0x80040205, "a damaged protected text raises 0x80040205");

if (files.FileExists(folder + "\\by-native.vlt"))
    check(vault.DecryptFile(key, folder + "\\by-native.vlt", folder + "\\by-native.out") === 0, "decrypts the native file");
if (files.FileExists(folder + "\\by-cli.vlt"))
    check(vault.DecryptFile(key, folder + "\\by-cli.vlt", folder + "\\by-cli.out") === 0, "decrypts the tool's file");
check(vault.EncryptFile(key, plain, folder + "\\by-vault.vlt") === 0, "encrypts for the native reader");

finish();
