// What every JScript client shares: its arguments, its checks and its ending. JScript
// has no include, so each client runs this file first (eval, at its top level).
// Arguments: FOLDER KEY TEXT, then what the client itself takes.
var failures = 0;
function check(condition, what) {
    if (!condition) {
        WScript.Echo("FAIL: " + what);
        failures++;
    }
}

// The error a call raises, or null.
function raised(call) {
    try {
        call();
        return null;
    } catch (e) {
        return e;
    }
}
function readAll(files, path) {
    var stream = files.OpenTextFile(path);
    var content = stream.AtEndOfStream ? "" : stream.ReadAll();
    stream.Close();
    return content;
}

// Reports the count of failures and ends with it as the exit status.
function finish() {
    WScript.Echo("jscript: " + failures + " failures");
    WScript.Quit(failures);
}

var folder = WScript.Arguments(0), key = WScript.Arguments(1), text = WScript.Arguments(2);
var files = new ActiveXObject("Scripting.FileSystemObject");
