"""Checks an installer package's tables for installing both for all users and for one
user (ALLUSERS=2 with MSIINSTALLPERUSER=1 on Windows 7 and later), which Wine's msiexec
does not do: all users unless asked; the control registered under HKEY_CLASSES_ROOT, which
the installer maps to HKCU\\Software\\Classes for one user; files only below the program
folders and the Start menu, which it redirects to the user's; PATH the machine's or the
user's by the same choice; no self-registration and no custom actions, which would need
an administrator. Usage: package_tables.py PACKAGE x64|win32; prints each failure.
"""
import subprocess
import sys

CLASSES_ROOT, CURRENT_USER = "0", "1"
USER_FOLDERS = {"ProgramFiles64Folder", "ProgramFilesFolder", "ProgramMenuFolder"}


def table(package, name):
    """The rows of a table as dictionaries; none when the package lacks it."""
    if name not in subprocess.run(["msiinfo", "tables", package], capture_output=True, text=True, check=True).stdout.split():
        return []
    lines = subprocess.run(["msiinfo", "export", package, name], capture_output=True, text=True, check=True).stdout
    columns = lines.splitlines()[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines.splitlines()[3:] if line]


def failures(package, arch):
    properties = {row["Property"]: row["Value"] for row in table(package, "Property")}
    if properties.get("ALLUSERS") != "2":
        yield f"ALLUSERS is {properties.get('ALLUSERS')!r}, not 2"
    if "MSIINSTALLPERUSER" in properties:
        yield "MSIINSTALLPERUSER is set: the package would install for one user unless asked"
    for name in ("SelfReg", "CustomAction"):
        if table(package, name):
            yield f"the package has {name} rows"

    components = {row["Component"]: row for row in table(package, "Component")}
    registry = table(package, "Registry")
    for row in registry:
        if row["Root"] not in (CLASSES_ROOT, CURRENT_USER):
            yield f"registry row {row['Key']} under root {row['Root']}, neither HKCR nor HKCU"
    controls = [name for name in components if name.startswith("Control")]
    for control in controls:
        keys = [row["Key"] for row in registry if row["Component_"] == control]
        if not any(key.startswith("TypeLib\\") for key in keys) or not any(key.startswith("CLSID\\") for key in keys):
            yield f"{control} registers no classes or no type library"
        if any(row["Root"] != CLASSES_ROOT for row in registry if row["Component_"] == control):
            yield f"{control} writes outside HKEY_CLASSES_ROOT"

    parents = {row["Directory"]: row["Directory_Parent"] for row in table(package, "Directory")}
    for directory in parents:
        path = [directory]
        while parents.get(path[-1]) not in ("", "TARGETDIR", None):
            path.append(parents[path[-1]])
        if directory != "TARGETDIR" and path[-1] not in USER_FOLDERS:
            yield f"folder {directory} is below {path[-1]}, which one user cannot have"
    programs = "ProgramFiles64Folder" if arch == "x64" else "ProgramFilesFolder"
    if parents.get("INSTALLDIR") != programs:
        yield f"INSTALLDIR is below {parents.get('INSTALLDIR')}, not {programs}"

    conditions = {row["Name"]: components[row["Component_"]]["Condition"] for row in table(package, "Environment")}
    if conditions != {"=-*PATH": "ALLUSERS", "=-PATH": "NOT ALLUSERS"}:
        yield f"PATH is not the machine's for all users and the user's for one: {conditions}"


def main():
    found = list(failures(*sys.argv[1:3]))
    for failure in found:
        print(f"FAIL: {sys.argv[1]}: {failure}")
    sys.exit(1 if found else 0)


main()
