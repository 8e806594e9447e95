// Uses the SorvaneX.Vault object's age members from JScript: identities, files and
// armored strings to recipients, and their errors.
// Usage: cscript //nologo vault_age_client.js FOLDER KEY TEXT
//   FOLDER holds plain.txt; the script writes its own files there.
//   TEXT: any Unicode text, for the string round trip.
// The part every client shares, from beside this script.
eval((function () {
    var shared = new ActiveXObject("Scripting.FileSystemObject");
    var path = shared.BuildPath(shared.GetParentFolderName(WScript.ScriptFullName), "client_common.js");
    return shared.OpenTextFile(path).ReadAll();
})());
var plain = folder + "\\plain.txt";

// Example: a key pair, a file to two recipients, and back with one identity.
var vault = new ActiveXObject("SorvaneX.Vault");
var alice = vault.GenerateIdentity();   // AGE-SECRET-KEY-1..., keep it secret
var bob = vault.GenerateIdentity();
var recipients = [vault.RecipientOf(alice), vault.RecipientOf(bob)];
if (vault.EncryptFileTo(recipients, plain, folder + "\\plain.js.age") !== 0) WScript.Echo("encryption failed");
if (vault.DecryptFileWith(bob, folder + "\\plain.js.age", folder + "\\js.out") !== 0) WScript.Echo("decryption failed");
// End of the example.

check(/^AGE-SECRET-KEY-1[0-9A-Z]{58}$/.test(alice), "GenerateIdentity");
check(/^age1[0-9a-z]{58}$/.test(recipients[0]), "RecipientOf");
check(vault.IsVaultFile(folder + "\\plain.js.age"), "IsVaultFile knows age files");
check(readAll(files, folder + "\\js.out") === readAll(files, plain), "array of recipients, one identity");
check(vault.EncryptFileTo(recipients.join(" "), plain, folder + "\\js-string.age") === 0, "recipients as one string");
check(vault.DecryptFileWith([bob, alice], folder + "\\js-string.age", folder + "\\js.out") === 0, "identities as an array");
check(readAll(files, folder + "\\js.out") === readAll(files, plain), "decrypts to the original");

// Failures: result codes, and nothing written.
var other = vault.GenerateIdentity();
check(vault.DecryptFileWith(other, folder + "\\plain.js.age", folder + "\\none.out") === -3, "no identity matches: -3");
check(vault.DecryptFileWith(alice, plain, folder + "\\none.out") === -3, "not an age file: -3");
check(vault.EncryptFileTo([], plain, folder + "\\none.out") === -4, "no recipient: -4");
check(vault.EncryptFileTo("age1notarecipient", plain, folder + "\\none.out") === -4, "a bad recipient: -4");
check(!files.FileExists(folder + "\\none.out"), "and nothing written");

// Strings: armored age text.
var armored = vault.EncryptStringTo(recipients, text);
check(armored.indexOf("-----BEGIN AGE ENCRYPTED FILE-----") === 0, "armored");
check(vault.DecryptStringWith(alice, armored) === text, "string round trip");
var wrong = raised(function () { vault.DecryptStringWith(other, armored); });
check(wrong !== null && (wrong.number >>> 0) === 0x80040203, "no identity matches: 0x80040203");
check(wrong !== null && wrong.description === "Invalid key / File is not encrypted", "with its description");
var bad = raised(function () { vault.RecipientOf("AGE-SECRET-KEY-1"); });
check(bad !== null && (bad.number >>> 0) === 0x80040204, "a bad identity: 0x80040204");

finish();
