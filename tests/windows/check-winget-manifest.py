#!/usr/bin/env python3
"""Checks the winget manifest the Windows build writes (cmake/WriteWingetManifest.cmake):

    tests/windows/check-winget-manifest.py BUILD_WIN

Every file must parse as YAML and hold the fields the winget 1.6.0 schemas require, in
their patterns and enumerations; the three files must agree on the package and version;
and the installer's SHA-256, name and silent switch must be those of the installer built
beside the program, whose uninstall entry's name is the product code.
No validator of the schemas is packaged for Debian, so the rules it would apply to these
fields are written here.
"""
import hashlib
import pathlib
import re
import sys

import yaml

IDENTIFIER = re.compile(r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$')
VERSION = re.compile(r'^[^\\/:*?"<>|\x01-\x1f]+$')
URL = re.compile(r'^[Hh][Tt][Tt][Pp][Ss]?://.+$')
SHA256 = re.compile(r'^[A-Fa-f0-9]{64}$')

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def main():
    build = pathlib.Path(sys.argv[1])
    installers = sorted((build / "Tessaline_artefacts" / "Release").glob("Tessaline-*-x64-Setup.exe"))
    check(len(installers) == 1, f"expected one installer, found {[i.name for i in installers]}")
    installer = installers[0]
    version = re.match(r"^Tessaline-(.+)-x64-Setup\.exe$", installer.name).group(1)

    folders = list((build / "winget" / "manifests").glob(f"*/*/Tessaline/{version}"))
    check(len(folders) == 1, f"expected one manifest folder for {version}, found {folders}")
    folder = folders[0]
    identifier = f"{folder.parent.parent.name}.Tessaline"
    check(folder.parent.parent.parent.name == identifier[0].lower(), "the folder's initial is not the maker's")

    manifests = {}
    for kind, name in (("version", f"{identifier}.yaml"),
                       ("installer", f"{identifier}.installer.yaml"),
                       ("defaultLocale", f"{identifier}.locale.en-US.yaml")):
        path = folder / name
        check(path.is_file(), f"no {name}")
        manifests[kind] = yaml.safe_load(path.read_text(encoding="utf-8"))

    for kind, manifest in manifests.items():
        check(manifest.get("ManifestType") == kind, f"{kind}: ManifestType is {manifest.get('ManifestType')}")
        check(manifest.get("ManifestVersion") == "1.6.0", f"{kind}: ManifestVersion")
        check(IDENTIFIER.match(str(manifest.get("PackageIdentifier", ""))) is not None, f"{kind}: PackageIdentifier")
        check(manifest.get("PackageIdentifier") == identifier, f"{kind}: PackageIdentifier is not {identifier}")
        check(str(manifest.get("PackageVersion")) == version, f"{kind}: PackageVersion is not {version}")
        check(VERSION.match(str(manifest.get("PackageVersion"))) is not None, f"{kind}: PackageVersion pattern")

    check(manifests["version"].get("DefaultLocale") == "en-US", "version: DefaultLocale")

    setup = manifests["installer"]
    check(setup.get("InstallerType") == "nullsoft", "installer: InstallerType")
    check(setup.get("Scope") == "machine", "installer: Scope")
    check(set(setup.get("InstallModes", [])) <= {"interactive", "silent", "silentWithProgress"}, "installer: InstallModes")
    check(setup.get("InstallerSwitches", {}).get("Silent") == "/S", "installer: the silent switch is not /S")
    check(setup.get("InstallerSwitches", {}).get("SilentWithProgress") == "/S", "installer: SilentWithProgress")
    check(setup.get("UpgradeBehavior") in ("install", "uninstallPrevious", "deny"), "installer: UpgradeBehavior")
    check(setup.get("ElevationRequirement") in ("elevationRequired", "elevationProhibited", "elevatesSelf"),
          "installer: ElevationRequirement")
    check(setup.get("ProductCode") == "Tessaline", "installer: ProductCode is not the uninstall entry's name")
    entries = setup.get("Installers", [])
    check(len(entries) == 1, "installer: expected one installer entry")
    entry = entries[0]
    check(entry.get("Architecture") == "x64", "installer: Architecture")
    check(URL.match(str(entry.get("InstallerUrl", ""))) is not None, "installer: InstallerUrl is not a web address")
    check(str(entry.get("InstallerUrl", "")).endswith("/" + installer.name), "installer: InstallerUrl names another file")
    check(SHA256.match(str(entry.get("InstallerSha256", ""))) is not None, "installer: InstallerSha256 pattern")
    actual = hashlib.sha256(installer.read_bytes()).hexdigest().upper()
    check(str(entry.get("InstallerSha256", "")).upper() == actual,
          f"installer: InstallerSha256 {entry.get('InstallerSha256')} is not the installer's {actual}")

    locale = manifests["defaultLocale"]
    check(locale.get("PackageLocale") == "en-US", "defaultLocale: PackageLocale")
    check(locale.get("PackageName") == "Tessaline", "defaultLocale: PackageName")
    for field, low, high in (("Publisher", 2, 256), ("License", 3, 512), ("ShortDescription", 3, 256)):
        value = str(locale.get(field, ""))
        check(low <= len(value) <= high, f"defaultLocale: {field} '{value}' is not {low} to {high} characters")
    check(URL.match(str(locale.get("PublisherSupportUrl", ""))) is not None, "defaultLocale: PublisherSupportUrl")

    if failures:
        for failure in failures:
            print("FAILED:", failure)
        return 1

    print(f"winget manifest of {installer.name}: sha256 {actual}")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
