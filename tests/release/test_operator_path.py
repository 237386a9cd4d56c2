"""The operator's path with nothing but the release archives and Debian's programs: no compiler on
PATH, both archives unpacked and their sums checked, a key pair, a skin and a caption of the
operator's own, the released launchers branded by pakwright (Linux) and by pakwright.exe under Wine
(a Windows operator), launcher.exe signed by osslsigncode with a throw-away certificate, a sample
game published with a signed list and served by the archive's patch-server, and the branded
programs run against it: the X11 launcher in Xvfb with a compositing manager and under openbox,
the signed launcher.exe under Wine, launcher-cli and launcher-cli.exe.

Environment: RELEASE_DIR (the folder that scripts/release.sh wrote: both archives and their
SHA256SUMS), OPERATOR_WINE_PREFIX (a Wine prefix of the test's own; made when missing).

Everything is set up once for the module (the server, the branded and signed programs); each test
runs the programs in fresh folders of its own.
"""
import glob
import hashlib
import os
import pwd
import re
import shutil
import subprocess
import tempfile
import unittest

from screen import Display, read_rgba, text_width, wait_for

CAPTION = "Operator Test Realm"
SHORTCUT = "Operator Realm"
GAME_EXE = "bin\\game.exe"
NO_SETTINGS = "No settings. Please use Pakwright.exe"
REFUSED = "The updates list was refused: its signature does not match it."
UNABLE = "Unable to download..."
# Bounds on waiting for the programs; generous, as Wine starts slowly on a busy machine.
START_TIMEOUT = 90
RUN_TIMEOUT = 120

# What builds programs: C and C++ compilers and preprocessors (also under a target's prefix, such as
# x86_64-linux-gnu-gcc), linkers and assemblers, the resource compiler, and the build tools.
COMPILER_NAMES = re.compile(
    r"^(?:x86_64-w64-mingw32-.*|(?:[\w]+-[\w]+-[\w]+-)?"
    r"(?:cc|c89.*|c99.*|gcc.*|g\+\+.*|c\+\+.*|clang.*|cpp.*|ld.*|lld.*|gold|as|windres|cmake.*"
    r"|ninja|g?make))$")
COMPILER_PROBES = ["cc", "gcc", "g++", "c++", "clang", "clang++", "cpp", "ld", "as",
                   "x86_64-w64-mingw32-gcc", "x86_64-w64-mingw32-g++", "windres",
                   "x86_64-w64-mingw32-windres", "cmake", "ninja", "make"]

TEMPLATES = {"templates/branding.ini", "templates/strings.txt", "templates/launcher.ico",
             "templates/skin.pack"}
LINUX_FILES = {"launcher", "launcher-cli", "pakwright", "skinpack", "publish", "patch-server",
               "server/download.php", "server/nginx.conf.example", "server/patch-server.service",
               "server/patch-server.logrotate", "server/patch-server-tls.conf.example",
               "SHA256SUMS"} | TEMPLATES
WINDOWS_FILES = {"launcher.exe", "launcher-cli.exe", "pakwright.exe", "skinpack.exe",
                 "publish.exe", "SHA256SUMS"} | TEMPLATES
# What the module's set-up runs from each archive.
NEEDED = {"linux": {"launcher", "launcher-cli", "pakwright", "skinpack", "publish", "patch-server",
                    "templates/skin.pack", "templates/branding.ini"},
          "windows": {"launcher.exe", "launcher-cli.exe", "pakwright.exe", "skinpack.exe"}}

kit = None


def setUpModule():
    global kit
    kit = OperatorKit(os.environ["RELEASE_DIR"])
    try:
        kit.set_up()
    except BaseException:
        kit.tear_down()
        raise


def tearDownModule():
    kit.tear_down()


def run(command, cwd=None, env=None, expect=0, timeout=300):
    """Runs a command to its end; a status other than `expect` fails with everything it wrote."""
    done = subprocess.run(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=timeout)
    if expect is not None and done.returncode != expect:
        raise AssertionError("%s exited with %d (expected %d)\n--- stdout\n%s--- stderr\n%s" % (
            " ".join(command), done.returncode, expect, done.stdout.decode(errors="replace"),
            done.stderr.decode(errors="replace")))
    return done


def file_bytes(path):
    with open(path, "rb") as source:
        return source.read()


def write_file(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as target:
        target.write(content if isinstance(content, bytes) else content.encode("utf-8"))


def files(root):
    """The relative path of every file under `root`."""
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}


def tree(root, ignore=()):
    """Every file under `root` as relative path -> bytes, less the names in `ignore`."""
    return {name: file_bytes(os.path.join(root, name)) for name in files(root) - set(ignore)}


def compiler_free_path(folder):
    """A folder of links to every program on PATH but the compilers (the first of a name wins,
    as PATH has it)."""
    os.makedirs(folder)
    for directory in os.environ["PATH"].split(os.pathsep):
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            program = os.path.join(directory, name)
            link = os.path.join(folder, name)
            if (COMPILER_NAMES.match(name) or os.path.lexists(link)
                    or not (os.path.isfile(program) and os.access(program, os.X_OK))):
                continue
            os.symlink(program, link)
    return folder


def show_lines(text):
    """`pakwright show`'s lines as (field, value) pairs, in order."""
    pairs = []
    for line in text.splitlines():
        field, _, value = line.partition(":")
        pairs.append((field, value.strip()))
    return pairs


class OperatorKit:
    """The operator's world: the unpacked archives, the operator's files, the published game on a
    patch-server, the branded programs and the Wine prefix they run in."""

    def __init__(self, release_dir):
        self.release_dir = os.path.abspath(release_dir)
        self.world = tempfile.mkdtemp(prefix="operator-path-")
        self.saved_path = os.environ["PATH"]
        self.display = None
        self.server = None
        self.wineboot = None
        self.wine_prefix = os.environ.get("OPERATOR_WINE_PREFIX") or self.at("wine-prefix")

    def at(self, *parts):
        return os.path.join(self.world, *parts)

    def set_up(self):
        os.environ["PATH"] = compiler_free_path(self.at("path"))
        self.display = Display()
        # No Mono or Gecko prompts, and no menu entries or .desktop files for Wine's shortcuts.
        self.wine_env = dict(self.display.env, WINEPREFIX=self.wine_prefix, WINEDEBUG="-all",
                             WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        # The prefix is made while the Linux side works.
        self.wineboot = subprocess.Popen(["wineboot", "-i"], env=self.wine_env,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        self.unpack()
        self.make_operator_files()
        self.publish_and_serve()
        self.brand_linux()
        self.prepare_wine()
        self.brand_windows()
        self.sign_launcher_exe()

    def tear_down(self):
        if self.server:
            self.server.terminate()
            self.server.wait(timeout=30)
        if self.wineboot:
            subprocess.run(["wineserver", "-k"], env=self.wine_env, capture_output=True)
            self.wineboot.wait(timeout=60)
        if self.display:
            self.display.stop()
        os.environ["PATH"] = self.saved_path
        shutil.rmtree(self.world, ignore_errors=True)

    # --- the archives ---

    def unpack(self):
        self.shipped = {}
        for kind, pattern, unpack in (
                ("linux", "zentora-launcher-kit-*-linux-x86_64.tar.gz", ["tar", "-xzf"]),
                ("windows", "zentora-launcher-kit-*-windows-x64.zip", ["unzip", "-q"])):
            found = glob.glob(os.path.join(self.release_dir, pattern))
            if len(found) != 1:
                raise AssertionError("%s: expected one %s, found %s" % (self.release_dir, pattern,
                                                                        found or "none"))
            target = self.at("unpacked", kind)
            os.makedirs(target)
            run(unpack + [found[0]], cwd=target)
            (folder,) = os.listdir(target)
            setattr(self, kind, os.path.join(target, folder))
            self.shipped[kind] = files(os.path.join(target, folder))
        self.version = re.match(r"zentora-launcher-kit-(.+)-linux-x86_64$",
                                os.path.basename(self.linux)).group(1)
        missing = ["%s archive: %s" % (kind, name) for kind in NEEDED
                   for name in sorted(NEEDED[kind] - self.shipped[kind])]
        if missing:
            raise AssertionError("the operator's path needs what the archives lack:\n  " +
                                 "\n  ".join(missing))

    # --- what the operator makes: key, skin, branding ---

    def make_operator_files(self):
        self.operator = self.at("operator")
        os.makedirs(self.operator)
        self.private_key = os.path.join(self.operator, "list.pem")
        self.public_key = os.path.join(self.operator, "list.pub")
        run([self.linux_program("publish"), "--make-key", self.private_key, self.public_key])
        self.default_skin = os.path.join(self.operator, "default-skin")
        self.skin = os.path.join(self.operator, "skin")
        for folder in (self.default_skin, self.skin):
            run([self.linux_program("skinpack"), "extract",
                 os.path.join(self.linux, "templates", "skin.pack"), folder])
        # The window picture with every colour inverted (alpha kept): no pixel of the default
        # skin's dark window survives, so a screenshot tells the two apart at a glance.
        window = os.path.join(self.skin, "-1.png")
        run(["convert", window, "-channel", "RGB", "-negate", "+channel", window])
        self.pack = os.path.join(self.operator, "skin.pack")
        run([self.linux_program("skinpack"), "build", self.skin, self.pack])
        template = file_bytes(os.path.join(self.linux, "templates", "branding.ini")).decode()
        self.branding = os.path.join(self.operator, "branding.ini")
        write_file(self.branding, re.sub(r"(?m)^caption=.*$", "caption=" + CAPTION, template))

    def linux_program(self, name):
        return os.path.join(self.linux, name)

    # --- the published game and its server ---

    def publish_and_serve(self):
        self.game = self.at("game")
        write_file(os.path.join(self.game, "bin", "game.exe"), os.urandom(40000))
        # Over the launcher's large-file bound: fetched on its own, not in a batch.
        write_file(os.path.join(self.game, "data", "world.pak"), os.urandom(10 << 20))
        for number in range(12):
            write_file(os.path.join(self.game, "data", "maps", "map%02d.txt" % number),
                       ("map %d\n" % number) * (number * 300 + 1))
        write_file(os.path.join(self.game, "Read me – Łódź.txt"), "A name beyond ASCII.\n")
        self.content = self.at("content")
        run([self.linux_program("publish"), self.game, self.content, "--sign", self.private_key])
        self.server = subprocess.Popen(
            [self.linux_program("patch-server"), "--root", self.content, "--port", "0", "--log",
             self.at("requests.log")], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        self.address = self.server.stdout.readline().decode().strip()
        if not self.address.endswith("/"):
            raise AssertionError("patch-server told no address: %r" % self.address)

    def settings_flags(self):
        return ["--address", self.address, "--game-exe", GAME_EXE, "--shortcut-name", SHORTCUT]

    # --- branding ---

    def brand_linux(self):
        self.branded_linux = self.at("branded-linux")
        os.makedirs(self.branded_linux)
        pakwright = self.linux_program("pakwright")
        run([pakwright, "brand", self.linux_program("launcher"),
             os.path.join(self.branded_linux, "launcher"), *self.settings_flags(),
             "--skin", self.pack, "--branding", self.branding, "--list-key", self.public_key])
        run([pakwright, "brand", self.linux_program("launcher-cli"),
             os.path.join(self.branded_linux, "launcher-cli"), *self.settings_flags(),
             "--list-key", self.public_key])

    def prepare_wine(self):
        if self.wineboot.wait(timeout=300) != 0:
            raise AssertionError("wineboot could not make the prefix " + self.wine_prefix)
        # No window manager on the compositing screen: Wine itself manages the windows instead of
        # waiting for one to confirm each change.
        self.wine(["reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/t",
                   "REG_SZ", "/d", "N", "/f"], cwd=self.world)
        # The launcher's shortcut goes to the prefix's own desktop folder, not to the home folder
        # that Wine links there.
        self.wine_desktop = os.path.join(self.wine_prefix, "drive_c", "users",
                                         pwd.getpwuid(os.getuid()).pw_name, "Desktop")
        if os.path.islink(self.wine_desktop):
            os.remove(self.wine_desktop)
        os.makedirs(self.wine_desktop, exist_ok=True)

    def wine(self, arguments, cwd, expect=0):
        return run(["wine"] + arguments, cwd=cwd, env=self.wine_env, expect=expect)

    def brand_windows(self):
        """As a Windows operator does it, in the unpacked folder with its programs and relative
        paths: the skin built again by skinpack.exe, both launchers branded by pakwright.exe."""
        here = self.windows
        os.makedirs(os.path.join(here, "operator"))
        shutil.copytree(self.skin, os.path.join(here, "operator", "skin"))
        for path in (self.branding, self.public_key):
            shutil.copy(path, os.path.join(here, "operator"))
        self.wine(["skinpack.exe", "build", "operator\\skin", "operator\\skin.pack"], cwd=here)
        os.makedirs(os.path.join(here, "branded"))
        self.wine(["pakwright.exe", "brand", "launcher.exe", "branded\\launcher.exe",
                   *self.settings_flags(), "--skin", "operator\\skin.pack", "--branding",
                   "operator\\branding.ini", "--list-key", "operator\\list.pub"], cwd=here)
        self.wine(["pakwright.exe", "brand", "launcher-cli.exe", "branded\\launcher-cli.exe",
                   *self.settings_flags(), "--list-key", "operator\\list.pub"], cwd=here)
        self.branded_windows = os.path.join(here, "branded")

    # --- Authenticode ---

    def sign_launcher_exe(self):
        """A throw-away certificate authority and code-signing certificate, and launcher.exe
        signed with them (a real operator signs with a certificate bought for the purpose)."""
        self.certificates = self.at("certificates")
        os.makedirs(self.certificates)
        self.ca = self.make_certificates(self.certificates)
        self.signed = self.at("signed")
        os.makedirs(self.signed)
        self.sign(os.path.join(self.branded_windows, "launcher.exe"),
                  os.path.join(self.signed, "launcher.exe"))

    def make_certificates(self, folder):
        def openssl(*arguments):
            run(["openssl", *arguments], cwd=folder)

        write_file(os.path.join(folder, "code.ext"),
                   "basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                   "extendedKeyUsage=codeSigning\n")
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
                "ca.pem", "-days", "2", "-subj", "/CN=Operator Test CA", "-addext",
                "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "code.key", "-out", "code.csr",
                "-subj", "/CN=" + CAPTION)
        openssl("x509", "-req", "-in", "code.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-days", "2", "-extfile", "code.ext", "-out", "code.pem")
        return os.path.join(folder, "ca.pem")

    def sign(self, unsigned, signed):
        run(["osslsigncode", "sign", "-certs", os.path.join(self.certificates, "code.pem"),
             "-key", os.path.join(self.certificates, "code.key"), "-h", "sha256",
             "-n", CAPTION + " launcher", "-in", unsigned, "-out", signed])

    def verify(self, path, expect=0, with_ca=True):
        return run(["osslsigncode", "verify", *(["-CAfile", self.ca] if with_ca else []),
                    "-in", path], expect=expect)

    # --- a player's folder ---

    def player_folder(self, name, program):
        """A fresh folder holding nothing but `program`, as a player unpacks it."""
        folder = self.at("players", name)
        os.makedirs(folder)
        shutil.copy(program, folder)
        return folder


class OperatorPathTest(unittest.TestCase):
    def setUp(self):
        self.launched = []
        self.addCleanup(self.end_launched)

    def end_launched(self):
        for process in self.launched:
            if process.poll() is None:
                process.kill()
                process.wait(timeout=30)
        if any(process.args[0] == "wine" for process in self.launched):
            subprocess.run(["wineserver", "-k"], env=kit.wine_env, capture_output=True)
            subprocess.run(["wineserver", "-w"], env=kit.wine_env, capture_output=True)

    # --- starting the programs ---

    def start_x11(self, folder, display):
        home = folder + ".home"
        os.makedirs(os.path.join(home, "Desktop"))
        env = {key: value for key, value in display.env.items()
               if not key.startswith("XDG_") and key != "DBUS_SESSION_BUS_ADDRESS"}
        env["HOME"] = home
        process = subprocess.Popen([os.path.join(folder, "launcher")], cwd=folder, env=env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.launched.append(process)
        return process

    def start_wine(self, folder):
        process = subprocess.Popen(["wine", "launcher.exe"], cwd=folder, env=kit.wine_env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.launched.append(process)
        return process

    def cli(self, folder, program):
        command = ["wine", program] if program.endswith(".exe") else [os.path.join(folder, program)]
        done = run(command, cwd=folder, env=kit.wine_env, expect=None)
        return (done.returncode, done.stdout.decode("utf-8", "replace"),
                done.stderr.decode("utf-8", "replace"))

    # --- what the screen shows ---

    def layers(self, display):
        """The launcher's two layers, found by the operator's caption."""
        self.assertTrue(wait_for(lambda: len(display.windows(CAPTION)) == 2, START_TIMEOUT),
                        "no two windows with the caption %r" % CAPTION)
        return display.windows(CAPTION)

    def assertShowsOperatorSkin(self, display, window):
        """Where the operator's window picture is opaque and far from the default's colour, the
        screen shows the operator's colour. The window's bars, buttons and texts, drawn from the
        layout's own pictures over the skin, cover about a tenth of those points (and the bars'
        dark strips match the default's dark window there): three in four must show the
        operator's colour, at most one in ten the default's, where a launcher with the default
        skin shows the default's at nearly all."""
        mine = read_rgba(os.path.join(kit.skin, "-1.png"))
        default = read_rgba(os.path.join(kit.default_skin, "-1.png"))
        points = [(x, y) for y in range(0, mine.height, 5) for x in range(0, mine.width, 5)
                  if mine.pixel(x, y)[3] == 255 and default.pixel(x, y)[3] == 255
                  and max(abs(a - b) for a, b in zip(mine.pixel(x, y), default.pixel(x, y))) > 96]
        self.assertGreater(len(points), 5000, "the recoloured skin hardly differs")
        counts = []

        def close(got, want):
            return max(abs(a - b) for a, b in zip(got, want[:3])) <= 8

        def shown():
            shot = display.screenshot()
            left, top = display.position(window)
            seen = [shot.pixel(left + x, top + y) for x, y in points]
            counts.append((sum(close(got, mine.pixel(x, y)) for got, (x, y) in zip(seen, points)),
                           sum(close(got, default.pixel(x, y))
                               for got, (x, y) in zip(seen, points))))
            return counts[-1][0] * 4 >= len(points) * 3

        wait_for(shown, 20, step=0.5)
        operators, defaults = counts[-1]
        message = "of %d points, %d show the operator's skin and %d the default's" % (
            len(points), operators, defaults)
        self.assertGreaterEqual(operators * 4, len(points) * 3, message)
        self.assertLessEqual(defaults * 10, len(points), message)

    def assertUpdated(self, folder, program):
        """The folder holds the published game, the launcher and the launcher's state."""
        data = os.path.join(folder, "bin", "data.dat")
        self.assertTrue(wait_for(lambda: os.path.exists(data), RUN_TIMEOUT),
                        "the update did not finish (no bin/data.dat)")
        state = {program, os.path.join("bin", "data.dat"), os.path.join("bin", "data.ver")}
        self.assertTrue(wait_for(lambda: tree(folder, state) == tree(kit.game), 20),
                        "the folder is not the published game: %s" % sorted(tree(folder, state)))
        self.assertTrue(os.path.exists(os.path.join(folder, "bin", "data.ver")),
                        "the accepted list's version was not kept")

    def assertRefusedWithBox(self, display, folder, program):
        """The tampered list's box, and nothing written to the game folder."""
        boxes = wait_for(lambda: display.windows(re.escape(UNABLE)), RUN_TIMEOUT)
        self.assertTrue(boxes, "no %r box" % UNABLE)
        self.assertEqual(os.listdir(folder), [program])

    def box_width(self, display, caption):
        boxes = wait_for(lambda: display.windows(caption), START_TIMEOUT)
        self.assertTrue(boxes, "no %r box" % caption)
        out = display.run(["xdotool", "getwindowgeometry", "--shell", boxes[0]]).stdout.decode()
        return int(dict(line.split("=", 1) for line in out.split())["WIDTH"])

    # --- with a tampered list on the server ---

    def tamper(self):
        """Changes the served files.xml after it was signed (a size gains a digit), until the test
        ends."""
        listing = os.path.join(kit.content, "files.xml")
        original = file_bytes(listing)
        self.addCleanup(write_file, listing, original)
        write_file(listing, original.replace(b'size="', b'size="1', 1))


class Archives(OperatorPathTest):
    def test_no_compiler_is_on_the_path(self):
        self.assertEqual([name for name in COMPILER_PROBES if shutil.which(name)], [])
        linked = os.listdir(kit.at("path"))
        self.assertEqual([name for name in linked if COMPILER_NAMES.match(name)], [])

    def test_the_archives_hold_the_kit_and_their_sums_match(self):
        run(["sha256sum", "-c", "SHA256SUMS"], cwd=kit.release_dir)
        for kind, folder, expected in (("linux", kit.linux, LINUX_FILES),
                                       ("windows", kit.windows, WINDOWS_FILES)):
            with self.subTest(kind):
                self.assertEqual(kit.shipped[kind], expected)
                run(["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=folder)
                self.assertEqual(sorted(line.split("  ", 1)[1] for line in
                                        file_bytes(os.path.join(folder, "SHA256SUMS"))
                                        .decode().splitlines()),
                                 sorted(expected - {"SHA256SUMS"}))

    def test_every_program_tells_the_kit_version(self):
        linux = ["launcher-cli", "pakwright", "skinpack", "publish", "patch-server"]
        windows = ["launcher-cli.exe", "pakwright.exe", "skinpack.exe", "publish.exe"]
        for program in linux + windows:
            with self.subTest(program):
                if program.endswith(".exe"):
                    done = kit.wine([program, "--version"], cwd=kit.windows)
                else:
                    done = run([kit.linux_program(program), "--version"])
                self.assertIn(kit.version, done.stdout.decode())


class Branding(OperatorPathTest):
    def show(self, path):
        if path.endswith(".exe"):
            folder, name = os.path.split(path)
            return show_lines(kit.wine(["Z:" + kit.windows.replace("/", "\\") + "\\pakwright.exe",
                                        "show", name], cwd=folder).stdout.decode())
        return show_lines(run([kit.linux_program("pakwright"), "show", path]).stdout.decode())

    def test_pakwright_show_tells_what_was_put_in(self):
        key = "SHA-256 " + hashlib.sha256(file_bytes(kit.public_key)).hexdigest()
        pack = "RCDATA 1, %d bytes" % len(file_bytes(kit.pack))
        cases = [
            # (branded program, its kind, whether it has the window's resources)
            (os.path.join(kit.branded_linux, "launcher"), "launcher", "Linux ELF", True),
            (os.path.join(kit.branded_linux, "launcher-cli"), "launcher-cli", "Linux ELF", False),
            (os.path.join(kit.branded_windows, "launcher.exe"), "launcher", "Windows PE", True),
            (os.path.join(kit.branded_windows, "launcher-cli.exe"), "launcher-cli", "Windows PE",
             False),
        ]
        for path, program, kind, window in cases:
            with self.subTest(path=path):
                lines = self.show(path)
                values = dict(reversed(lines))  # the first line of a field counts
                self.assertEqual(values["program"], "%s %s (%s)" % (program, kit.version, kind))
                self.assertEqual(values["address"], kit.address)
                self.assertEqual(values["game executable"], GAME_EXE)
                self.assertEqual(values["shortcut name"], SHORTCUT)
                self.assertEqual(values["list key"], key)
                self.assertEqual(("branding", "caption=" + CAPTION) in lines, window)
                self.assertEqual(("resource", pack) in lines, window)

    def test_the_released_programs_carry_no_settings(self):
        for path in (kit.linux_program("launcher"), os.path.join(kit.windows, "launcher.exe")):
            with self.subTest(path=path):
                values = dict(reversed(self.show(path)))
                self.assertTrue(values["settings"].startswith("none"), values)
                self.assertTrue(values["list key"].startswith("none"), values)

    def test_skinpack_exe_builds_the_same_pack(self):
        self.assertEqual(file_bytes(os.path.join(kit.windows, "operator", "skin.pack")),
                         file_bytes(kit.pack))


class Authenticode(OperatorPathTest):
    def test_the_signed_launcher_verifies_with_the_test_authority_only(self):
        signed = os.path.join(kit.signed, "launcher.exe")
        self.assertIn("Signature verification: ok", kit.verify(signed).stdout.decode())
        kit.verify(signed, expect=1, with_ca=False)
        kit.verify(os.path.join(kit.branded_windows, "launcher.exe"), expect=1)

    def test_branding_a_signed_launcher_needs_drop_signature(self):
        signed = os.path.join(kit.signed, "launcher.exe")
        folder = kit.at("rebranded")
        os.makedirs(folder, exist_ok=True)
        shutil.copy(signed, folder)
        shutil.copy(kit.branding, folder)
        for pakwright in ("pakwright", "pakwright.exe"):
            with self.subTest(pakwright):
                out = "refused-by-%s.exe" % pakwright
                command = ["brand", "launcher.exe", out, "--branding", "branding.ini"]
                if pakwright.endswith(".exe"):
                    done = kit.wine([os.path.join(kit.windows, pakwright)] + command, cwd=folder,
                                    expect=2)
                else:
                    done = run([kit.linux_program(pakwright)] + command, cwd=folder, expect=2)
                self.assertIn("Authenticode", done.stderr.decode())
                self.assertFalse(os.path.exists(os.path.join(folder, out)))
        run([kit.linux_program("pakwright"), "brand", "launcher.exe", "dropped.exe", "--branding",
             "branding.ini", "--drop-signature"], cwd=folder)
        dropped = os.path.join(folder, "dropped.exe")
        kit.verify(dropped, expect=1)
        values = dict(reversed(show_lines(run([kit.linux_program("pakwright"), "show",
                                               dropped]).stdout.decode())))
        self.assertEqual(values["address"], kit.address)
        kit.sign(dropped, os.path.join(folder, "signed-again.exe"))
        kit.verify(os.path.join(folder, "signed-again.exe"))


class X11Launcher(OperatorPathTest):
    def check_branded_launcher(self, display, name):
        folder = kit.player_folder(name, os.path.join(kit.branded_linux, "launcher"))
        self.start_x11(folder, display)
        background = self.layers(display)[0]
        self.assertShowsOperatorSkin(display, background)
        self.assertUpdated(folder, "launcher")
        shortcut = os.path.join(folder + ".home", "Desktop", SHORTCUT + ".desktop")
        self.assertTrue(os.path.exists(shortcut), "no desktop shortcut named %r" % SHORTCUT)

    def test_the_branded_launcher_on_a_compositing_screen(self):
        self.check_branded_launcher(kit.display, "x11-composited")

    def test_the_branded_launcher_under_openbox(self):
        display = Display(composited=False, window_manager="openbox")
        self.addCleanup(display.stop)
        self.check_branded_launcher(display, "x11-openbox")

    def test_the_unbranded_launcher_asks_for_pakwright(self):
        folder = kit.player_folder("x11-unbranded", kit.linux_program("launcher"))
        process = self.start_x11(folder, kit.display)
        # The box is as wide as its text: icon and margins, then the text in the fallback face.
        width = self.box_width(kit.display, "Error")
        font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
        self.assertLessEqual(abs(width - 76 - text_width(font, 15, NO_SETTINGS)), 3)
        kit.display.key("Return")
        self.assertEqual(wait_for(lambda: process.poll() is not None, START_TIMEOUT) and
                         process.returncode, 0)
        self.assertEqual(os.listdir(folder), ["launcher"])

    def test_a_tampered_list_is_refused(self):
        self.tamper()
        folder = kit.player_folder("x11-tampered", os.path.join(kit.branded_linux, "launcher"))
        self.start_x11(folder, kit.display)
        self.assertRefusedWithBox(kit.display, folder, "launcher")


class WineLauncher(OperatorPathTest):
    def test_the_signed_launcher_exe(self):
        folder = kit.player_folder("wine", os.path.join(kit.signed, "launcher.exe"))
        shortcut = os.path.join(kit.wine_desktop, SHORTCUT + ".lnk")
        if os.path.exists(shortcut):  # from an earlier run in the same prefix
            os.remove(shortcut)
        self.start_wine(folder)
        background = self.layers(kit.display)[0]
        self.assertShowsOperatorSkin(kit.display, background)
        self.assertUpdated(folder, "launcher.exe")
        self.assertTrue(os.path.exists(shortcut), "no desktop shortcut named %r" % SHORTCUT)

    def test_a_tampered_list_is_refused(self):
        self.tamper()
        folder = kit.player_folder("wine-tampered", os.path.join(kit.signed, "launcher.exe"))
        self.start_wine(folder)
        self.assertRefusedWithBox(kit.display, folder, "launcher.exe")

    def test_the_unbranded_launcher_exe_asks_for_pakwright(self):
        folder = kit.player_folder("wine-unbranded", os.path.join(kit.windows, "launcher.exe"))
        self.start_wine(folder)
        self.assertTrue(wait_for(lambda: kit.display.windows("Error"), START_TIMEOUT),
                        "no \"Error\" box")
        self.assertEqual(os.listdir(folder), ["launcher.exe"])


class LauncherCli(OperatorPathTest):
    CASES = [
        # (program, the folder it comes from)
        ("launcher-cli", lambda: kit.branded_linux),
        ("launcher-cli.exe", lambda: kit.branded_windows),
    ]

    def test_the_branded_launcher_cli_updates_an_empty_folder(self):
        for program, source in self.CASES:
            with self.subTest(program):
                folder = kit.player_folder("cli-" + program, os.path.join(source(), program))
                code, out, err = self.cli(folder, program)
                self.assertEqual(code, 0, out + err)
                self.assertUpdated(folder, program)

    def test_a_tampered_list_is_refused(self):
        self.tamper()
        for program, source in self.CASES:
            with self.subTest(program):
                folder = kit.player_folder("cli-tampered-" + program,
                                           os.path.join(source(), program))
                code, out, err = self.cli(folder, program)
                self.assertEqual(code, 2, out + err)
                self.assertIn("message: [%s] %s" % (UNABLE, REFUSED), err.splitlines())
                self.assertEqual(out.splitlines()[-1], "status: Could not update files")
                self.assertEqual(os.listdir(folder), [program])

    def test_the_unbranded_launcher_cli_asks_for_pakwright(self):
        for program, source in (("launcher-cli", lambda: kit.linux),
                                ("launcher-cli.exe", lambda: kit.windows)):
            with self.subTest(program):
                folder = kit.player_folder("cli-unbranded-" + program,
                                           os.path.join(source(), program))
                code, out, err = self.cli(folder, program)
                self.assertEqual(code, 1, out + err)
                self.assertIn("message: [Error] %s" % NO_SETTINGS, err.splitlines())


if __name__ == "__main__":
    unittest.main()
