"""pakwright's PE writer against the platform's own resource updater, under Wine.

The same edits are made to a copy of launcher.exe twice: by Windows' UpdateResourceW (through
resource_probe, a small Windows program) and by pakwright's writer. The platform's loader must read
both back alike: every resource it enumerates it finds again, with the same bytes (so the tables
are in the order its binary search needs). A rebranded
launcher-cli.exe whose resource section grew past its pages (so that .reloc moved) must still start.

Environment: RESOURCE_PROBE, LAUNCHER_EXE, LAUNCHER_CLI (Windows programs, run with wine) and
OBJDUMP (x86_64-w64-mingw32-objdump), KIT_VERSION.
"""
import os
import re
import shutil
import subprocess
import tempfile
import unittest


def wine(*arguments):
    return subprocess.run(["wine", *arguments], capture_output=True, text=True, timeout=120)


def probe(*arguments):
    run = wine(os.environ["RESOURCE_PROBE"], *arguments)
    if run.returncode != 0:
        raise AssertionError(f"resource_probe {' '.join(arguments)}: {run.stderr}")
    return run.stdout.splitlines()


def section(path, name):
    """(file offset, RVA) of a section, as objdump -h reads the file."""
    listing = subprocess.run([os.environ["OBJDUMP"], "-h", path], capture_output=True, text=True,
                             check=True).stdout
    found = re.search(rf"^\s*\d+\s+{re.escape(name)}\s+\S+\s+(\S+)\s+\S+\s+(\S+)", listing, re.M)
    return int(found[2], 16), int(found[1], 16)


class PeBrandingTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="pe-branding-")
        self.addCleanup(shutil.rmtree, self.folder)

    def path(self, name):
        return os.path.join(self.folder, name)

    def data(self, name, content):
        path = self.path(name)
        with open(path, "wb") as target:
            target.write(content)
        return path

    def test_the_platform_and_pakwright_brand_alike(self):
        launcher = shutil.copy(os.environ["LAUNCHER_EXE"], self.path("launcher.exe"))
        original = probe("list", launcher)
        self.assertFalse(any(line.startswith("#10 #64832 ") for line in original),
                         "the Windows build, like a release, has no settings record")
        edit_sets = {
            "record put in": ["put", "#10", "#64832", "1033", self.data("record", b"r" * 300)],
            "pack grown": ["put", "#10", "#1", "1033", self.data("pack", os.urandom(700_000))],
            "pack shrunk": ["put", "#10", "#1", "1033", self.data("small", b"tiny pack")],
            "resources and a language added": [
                "put", "#10", "NEWS_PAGE", "1033", self.data("news", b"<html/>"),
                "put", "#10", "#64832", "1045", self.data("record-pl", b"p" * 77)],
        }
        for what, edits in edit_sets.items():
            with self.subTest(what):
                probe("update", launcher, self.path("platform.exe"), *edits)
                probe("brand", launcher, self.path("pakwright.exe"), *edits)
                by_platform = probe("list", self.path("platform.exe"))
                by_pakwright = probe("list", self.path("pakwright.exe"))
                self.assertEqual(by_pakwright, by_platform)
                self.assertNotEqual(by_pakwright, original)

    def test_what_pakwright_removes_the_platform_no_longer_finds(self):
        # Wine's UpdateResourceW does not delete (it keeps the resource), so removal is checked
        # against the platform's loader alone.
        launcher = shutil.copy(os.environ["LAUNCHER_EXE"], self.path("launcher.exe"))
        original = probe("list", launcher)
        probe("brand", launcher, self.path("pakwright.exe"), "delete", "#10", "MAIN_FORM", "1033",
              "delete", "#3", "#1", "1033")
        kept = [line for line in original if not line.startswith(("#10 MAIN_FORM 1033 ", "#3 #1 "))]
        self.assertEqual(len(kept), len(original) - 2)
        self.assertEqual(probe("list", self.path("pakwright.exe")), kept)

    def test_a_rebranded_launcher_cli_whose_relocations_moved_still_starts(self):
        cli = shutil.copy(os.environ["LAUNCHER_CLI"], self.path("launcher-cli.exe"))
        branded = self.path("branded.exe")
        probe("brand", cli, branded, "put", "#10", "GROWN", "1033",
              self.data("grown", os.urandom(3 * 65536 + 123)))
        before, after = section(cli, ".reloc"), section(branded, ".reloc")
        self.assertGreater(after[0], before[0], "the relocations moved in the file")
        self.assertGreater(after[1], before[1], "the relocations moved in memory")
        run = wine(branded, "--version")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.strip(), "launcher-cli " + os.environ["KIT_VERSION"])
        self.assertIn("#10 GROWN 1033 196731 ", "\n".join(probe("list", branded)))


if __name__ == "__main__":
    unittest.main()
