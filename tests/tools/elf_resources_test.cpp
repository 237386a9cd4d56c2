// The Linux side of branding on real programs of the kit: launcher-cli as the build made it, read,
// branded with changed resources and run again; files that are not such a program; and the running
// program's own view of its resource section.
#include "tools/pakwright/elf_resources.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/settings_record.h"
#include "platform/elf_headers.h"
#include "platform/little_endian.h"
#include "platform/posix_resource_section.h"
#include "testkit/file_helpers.h"
#include "testkit/temp_folder.h"

// Handed unchanged to every spawned program.
extern char** environ;

namespace tools::brand {
namespace {

namespace fs = std::filesystem;
namespace elf = platform::elf;

// Copies the bytes of text; used both for files read as strings and for short literals.
std::vector<std::byte> Bytes(std::string_view text) {
  const auto* first = reinterpret_cast<const std::byte*>(text.data());
  return {first, first + text.size()};
}

std::vector<std::byte> ReadBytes(const fs::path& path) {
  return Bytes(testing_support::ReadFile(path));
}

std::string Text(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// launcher-cli as the build wrote it, resources included.
const std::vector<std::byte>& Cli() {
  // Read once on first use and shared by every test; tests that damage it work on a copy.
  static const std::vector<std::byte> kBytes = ReadBytes(LAUNCHER_CLI_PROGRAM);
  return kBytes;
}

elf::SectionTable TableOf(std::span<const std::byte> file) {
  // Serves each range the reader asks for from the file in memory instead of reading from disk.
  return elf::ReadSectionTable(file.size(), [file](std::uint64_t offset, std::size_t size) {
    const auto part = file.subspan(offset, size);
    return std::vector<std::byte>(part.begin(), part.end());
  });
}

elf::SectionHeader SectionOf(std::span<const std::byte> file, std::string_view name) {
  const elf::SectionTable table = TableOf(file);
  const auto index = table.Find(name);
  // A missing section fails the test but still returns a default header, so the caller goes on
  // with its zero offset and size.
  EXPECT_TRUE(index) << name;
  return index ? table.sections[*index] : elf::SectionHeader{};
}

std::span<const std::byte> BytesOf(std::span<const std::byte> file, std::string_view name) {
  const elf::SectionHeader section = SectionOf(file, name);
  return file.subspan(section.offset, section.size);
}

// A program started with its standard output and error going to files in `folder`; killed at the
// end if it still runs.
class StartedProgram {
 public:
  StartedProgram(const fs::path& program, std::vector<std::string> arguments,
                 const fs::path& folder)
      : out_(folder / "out.txt"), err_(folder / "err.txt") {
    // The program path is both argv[0] and the file posix_spawn runs.
    arguments.insert(arguments.begin(), program.string());
    std::vector<char*> argv;
    // argv points into arguments, which stays alive until posix_spawn has returned.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output and error go to files that outlive the child and can be read after Wait; standard
    // input is inherited.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~StartedProgram() {
    // Wait sets pid_ to -1, so a program already waited for is not killed; one still running is
    // killed and then reaped.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // The exit status; -1 when the program did not exit by itself.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // Example: exit(2) gives 2, and death by SIGKILL gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Out() const { return testing_support::ReadFile(out_); }
  std::string Err() const { return testing_support::ReadFile(err_); }

 private:
  fs::path out_;
  fs::path err_;
  pid_t pid_ = -1;
};

struct Finished {
  int status;
  std::string out;
  std::string err;
};

Finished RunToEnd(const fs::path& program, std::vector<std::string> arguments,
                  const fs::path& folder) {
  StartedProgram started(program, std::move(arguments), folder);
  const int status = started.Wait();
  return {status, started.Out(), started.Err()};
}

// A port on 127.0.0.1 where a patch server would be: it records the first request line it gets.
class Listener {
 public:
  // The port is left zero, so bind picks a free loopback port, read back through getsockname.
  Listener() : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(socket_, 4), 0);
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { close(socket_); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int Port() const { return port_; }

  // The first line of the first request; empty when no client came within a minute.
  std::string FirstRequestLine() {
    pollfd waiting{socket_, POLLIN, 0};
    // Waits up to 60000 ms for a client; a timeout or an error returns an empty line.
    if (poll(&waiting, 1, 60'000) != 1) return {};
    const int client = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    std::string line;
    char c = 0;
    pollfd reading{client, POLLIN, 0};
    // Reads one byte at a time until CRLF, each byte within its own minute, so a client that stops
    // sending ends the wait with what came so far.
    while (!line.ends_with("\r\n") && poll(&reading, 1, 60'000) == 1 && read(client, &c, 1) == 1) {
      line += c;
    }
    close(client);
    return line;
  }

 private:
  int socket_;
  int port_ = 0;
};

// A settings record whose second field is the given address and whose last is the game's path; the
// rest are empty or "0".
std::vector<std::byte> SettingsRecordFor(const std::string& address) {
  return app::EncodeSettingsRecord(
      {u"", std::u16string(address.begin(), address.end()), u"", u"0", u"0", u"bin\\game.exe"});
}

class ElfBranding : public ::testing::Test {
 protected:
  // Writes the bytes into the test's temporary folder and makes the file runnable.
  fs::path Program(const std::string& name, std::span<const std::byte> bytes) const {
    const fs::path path = temp.Path() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // owner_all leaves read, write and execute for the owner alone.
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  fs::path GameFolder() const {
    fs::create_directories(temp.Path() / "game");
    return temp.Path() / "game";
  }
  // Output and error land in out.txt and err.txt in the temporary folder, overwritten by each run.
  Finished RunProgram(const fs::path& program, std::vector<std::string> arguments) const {
    return RunToEnd(program, std::move(arguments), temp.Path());
  }

  testing_support::TempFolder temp;
};

TEST_F(ElfBranding, ReadsWhatTheBuildPutIntoLauncherCli) {
  const ResourceSet resources = ReadElfResources(Cli());
  const Resource* settings = resources.Find(kRcDataType, std::uint16_t{64832});
  const std::string settingsFile = LAUNCHER_CLI_SETTINGS_FILE;
  // A build without a settings file has no such entry; with one, the entry must hold exactly that
  // file's bytes.
  ASSERT_EQ(settings != nullptr, !settingsFile.empty()) << "a build without a record has none";
  if (settings) {
    EXPECT_EQ(settings->data, ReadBytes(settingsFile));
  }
  const Resource* mark = resources.Find(kRcDataType, u"launcher_kit");
  ASSERT_TRUE(mark) << "names compare ignoring ASCII case";
  EXPECT_TRUE(Text(mark->data).starts_with("zentora-launcher-kit launcher-cli "))
      << Text(mark->data);
  // Writing back the unchanged set must give the build's file byte for byte.
  EXPECT_EQ(WriteElfResources(Cli(), resources), Cli())
      << "the build's program is what writing its own resources gives";
}

TEST_F(ElfBranding, ABrandedLauncherCliAsksItsNewAddress) {
  // Bound before branding, so its port can go into the record.
  Listener server;
  ResourceSet resources = ReadElfResources(Cli());
  const std::vector<std::byte> record =
      SettingsRecordFor("http://127.0.0.1:" + std::to_string(server.Port()) + "/branded/");
  resources.Put(kRcDataType, std::uint16_t{64832}, record, 0);
  const fs::path program = Program("launcher-cli", WriteElfResources(Cli(), resources));

  StartedProgram run(program, {"--dir", GameFolder().string(), "--stall-seconds", "5"},
                     temp.Path());
  // The request line shows which address the branded program took from its record.
  const std::string request = server.FirstRequestLine();
  EXPECT_TRUE(request.starts_with("GET /branded/")) << request;
  // The program is expected to end with status 2; its error output is shown on a mismatch.
  EXPECT_EQ(run.Wait(), 2) << run.Err();
  // The record reads back unchanged from the file on disk.
  EXPECT_EQ(ReadElfResources(ReadBytes(program)).Find(kRcDataType, std::uint16_t{64832})->data,
            record);
}

TEST_F(ElfBranding, BrandingAgainKeepsTheSizeAndTheLoadedBytes) {
  ResourceSet resources = ReadElfResources(Cli());
  // 100000 bytes of value 7 make the section grow past its place in the build.
  resources.Put(kRcDataType, u"BIG", std::vector<std::byte>(100'000, std::byte{7}), 0);
  const std::vector<std::byte> bigger = WriteElfResources(Cli(), resources);
  EXPECT_GT(bigger.size(), Cli().size() + 100'000);
  // Branding the grown file again with the same set must change nothing.
  EXPECT_EQ(WriteElfResources(bigger, resources), bigger);
  resources.Remove(kRcDataType, u"BIG");
  EXPECT_EQ(WriteElfResources(bigger, resources), Cli()) << "the section shrinks back in place";

  // Everything before the build's resource section is untouched but the section table's place
  // and count in the file header.
  const std::size_t sectionStart = SectionOf(Cli(), elf::kResourceSectionName).offset;
  std::size_t firstDifference = sectionStart;
  // Stops at the first difference outside the allowed fields, or leaves firstDifference at
  // sectionStart when there is none.
  for (std::size_t i = 0; i < sectionStart && firstDifference == sectionStart; ++i) {
    // In the 64-bit ELF header, bytes 40 to 47 hold the section table's offset and bytes 60 to 61
    // its entry count.
    const bool sectionTableFields = (i >= 40 && i < 48) || (i >= 60 && i < 62);
    if (!sectionTableFields && bigger[i] != Cli()[i]) firstDifference = i;
  }
  EXPECT_EQ(firstDifference, sectionStart);
  // The grown program must still start and print its version.
  const Finished version = RunProgram(Program("bigger", bigger), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("launcher-cli ")) << version.out;
}

// objcopy lays a file out anew, and puts sections it adds, and the symbol tables, after the
// resource section: branding must move the section behind them and leave them as they are.
TEST_F(ElfBranding, MovesItsSectionBehindSectionsAddedAfterTheBuild) {
  const fs::path note = temp.Path() / "note.txt";
  testing_support::WriteFile(note, "added after the build");
  const fs::path built = Program("built", Cli());
  const fs::path added = temp.Path() / "added";
  // objcopy writes a new file with .zz_note added; a failure stops the test.
  ASSERT_EQ(RunProgram("/usr/bin/objcopy", {"--add-section", ".zz_note=" + note.string(),
                                            built.string(), added.string()})
                .status,
            0);
  const std::vector<std::byte> before = ReadBytes(added);
  ASSERT_LT(SectionOf(before, elf::kResourceSectionName).offset,
            SectionOf(before, ".zz_note").offset)
      << "objcopy no longer puts the added section last; this test then moves nothing";

  ResourceSet resources = ReadElfResources(before);
  // An address without a final slash, so the branded program's refusal shows it read this record.
  resources.Put(kRcDataType, std::uint16_t{64832}, SettingsRecordFor("http://no-final-slash"), 0);
  const std::vector<std::byte> after = WriteElfResources(before, resources);
  const elf::SectionHeader moved = SectionOf(after, elf::kResourceSectionName);
  // After the move the resource section lies past the added one, whose bytes must stay intact.
  EXPECT_GT(moved.offset, SectionOf(after, ".zz_note").offset);
  EXPECT_EQ(Text(BytesOf(after, ".zz_note")), "added after the build");
  // Every section of the file, the symbol table of a build that keeps one included, stays whole
  // before the moved one (the name table, rewritten, follows it).
  const elf::SectionTable table = TableOf(after);
  const auto names = *table.Find(".shstrtab");
  // Index 0 is the null section and is skipped.
  for (std::size_t i = 1; i < table.sections.size(); ++i) {
    const elf::SectionHeader& other = table.sections[i];
    // Skipped: the name table, which follows the moved section; the moved section itself; and
    // NOBITS sections such as .bss, which take no room in the file.
    if (i == names || other.offset == moved.offset || other.type == 8 /* SHT_NOBITS */) continue;
    EXPECT_LE(other.offset + other.size, moved.offset) << "section " << i;
  }

  const fs::path program = Program("branded", after);
  const Finished run = RunProgram(program, {"--dir", GameFolder().string()});
  EXPECT_EQ(run.status, 1) << "the branded address has no final /";
  EXPECT_NE(run.err.find("Address is not ending with \"/\""), std::string::npos) << run.err;
  // readelf and objdump must both list the rewritten file without error and show both sections.
  for (const auto& [tool, option] :
       {std::pair{"/usr/bin/readelf", "-SW"}, {"/usr/bin/objdump", "-h"}}) {
    SCOPED_TRACE(tool);
    const Finished listed = RunProgram(tool, {option, program.string()});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err, "");
    EXPECT_NE(listed.out.find(".launcher_res"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find(".zz_note"), std::string::npos);
  }
}

// A damaged section holds nothing, as a missing one: the launcher's own report of the missing
// settings is all that is said.
TEST_F(ElfBranding, ALauncherWithADamagedSectionMissesItsSettingsAndSaysNothingMore) {
  ResourceSet resources = ReadElfResources(Cli());
  resources.Put(kRcDataType, std::uint16_t{64832}, SettingsRecordFor("http://127.0.0.1:9/"), 0);
  std::vector<std::byte> damaged = WriteElfResources(Cli(), resources);
  // Overwrites a byte near the start of the section, so its archive no longer reads.
  damaged[SectionOf(damaged, elf::kResourceSectionName).offset + 2] = std::byte{'X'};
  const Finished run = RunProgram(Program("damaged", damaged), {"--dir", GameFolder().string()});
  EXPECT_EQ(run.status, 1);
  // Exactly two lines, about the missing settings and the missing resource; nothing about the
  // damage.
  EXPECT_EQ(run.err,
            "message: [Error] No settings. Please use Pakwright.exe\n"
            "message: [Error] No resource!\n");
}

TEST(MappedResourceSection, MapsTheSectionOfTheKitsProgramsOnly) {
  const platform::MappedResourceSection cli(LAUNCHER_CLI_PROGRAM);
  // The mapped bytes must equal the section as read from the file and must start on a 16-byte
  // boundary.
  EXPECT_TRUE(std::ranges::equal(cli.Bytes(), BytesOf(Cli(), elf::kResourceSectionName)));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(cli.Bytes().data()) % 16, 0u);
  // A program without the section, a missing path and a file cut short by 100 bytes each map to
  // nothing.
  EXPECT_TRUE(platform::MappedResourceSection("/bin/true").Bytes().empty());
  EXPECT_TRUE(platform::MappedResourceSection("/nonexistent/program").Bytes().empty());
  const testing_support::TempFolder temp;
  const std::vector<std::byte> cut(Cli().begin(), Cli().end() - 100);
  testing_support::WriteFile(temp.Path() / "cut", Text(cut));
  EXPECT_TRUE(platform::MappedResourceSection((temp.Path() / "cut").c_str()).Bytes().empty());
}

TEST(ElfResources, SomeoneElsesProgramHasNoResources) {
  const std::vector<std::byte> other = ReadBytes("/bin/true");
  EXPECT_TRUE(LooksLikeElf(other));
  EXPECT_TRUE(ReadElfResources(other).entries.empty());
  EXPECT_FALSE(LooksLikeElf(Bytes("MZ\x90")));
  EXPECT_FALSE(
      LooksLikeElf(Bytes("\x7F"
                         "EL")));
}

// The name table moves with the resource section; a damaged alignment figure of its old place must
// not turn into padding (found by the fuzz target: gigabytes of it).
TEST(ElfResources, TakesNoPaddingFromTheNameTablesAlignment) {
  std::vector<std::byte> odd = Cli();
  const elf::SectionTable table = TableOf(odd);
  // Offset 48 within a 64-bit section header is sh_addralign; the name table's is set to 2^40.
  platform::StoreLittleEndian(std::span(odd),
                              table.header.sectionHeaderOffset +
                                  table.header.sectionNameIndex * elf::kSectionHeaderSize + 48,
                              std::uint64_t{1} << 40);
  // The huge alignment adds no padding: the output equals the build's file.
  EXPECT_EQ(WriteElfResources(odd, ReadElfResources(odd)), Cli());
}

TEST(ElfResources, RefusesWhatIsNotAWellFormedX86_64Program) {
  using Damage = std::function<void(std::vector<std::byte>&)>;
  // at(offset, value) sets one byte: offset 0 breaks the magic, 4 is the class (1 is 32-bit), 5
  // the data encoding (2 is big-endian), 18 the low byte of the machine field.
  const auto at = [](std::size_t offset, std::uint8_t value) -> Damage {
    return [=](std::vector<std::byte>& f) { f[offset] = std::byte{value}; };
  };
  const auto fileHeader = [](std::span<const std::byte> f) { return TableOf(f).header; };
  const auto resourceSectionHeader = [](std::span<const std::byte> f) {
    const elf::SectionTable table = TableOf(f);
    return table.header.sectionHeaderOffset +
           *table.Find(elf::kResourceSectionName) * elf::kSectionHeaderSize;
  };
  // Each row damages a copy of the build's file and gives the message expected from reading and
  // from writing it, nullptr meaning that step must succeed; offset 62 in the file header is the
  // name table's index, set here to 999.
  const struct {
    const char* what;
    Damage damage;
    const char* readMessage;   // nullptr: read as before
    const char* writeMessage;  // nullptr: written
  } cases[] = {
      {"not ELF", at(0, 'M'), "not an ELF file", "not an ELF file"},
      {"cut in the header", [](auto& f) { f.resize(40); }, "truncated: shorter than an ELF",
       "truncated"},
      {"32-bit", at(4, 1), "a 32-bit ELF file", "a 32-bit ELF file"},
      {"big-endian", at(5, 2), "a big-endian ELF file", "a big-endian ELF file"},
      {"ARM", at(18, 183), "an ELF file for machine 183", "machine 183"},
      {"cut in the section table",
       [&](auto& f) { f.resize(fileHeader(f).sectionHeaderOffset + 100); },
       "its section table lies outside the file", "its section table lies outside the file"},
      {"no name table",
       [](auto& f) { platform::StoreLittleEndian(std::span(f), 62, std::uint16_t{999}); },
       "its section-name table is missing", "its section-name table is missing"},
      {"section past the end",
       [&](auto& f) {
         // Offset 32 in a section header is sh_size; 2^40 puts the resource section's end far past
         // the file, which reading refuses while writing must succeed.
         platform::StoreLittleEndian(std::span(f), resourceSectionHeader(f) + 32,
                                     std::uint64_t{1} << 40);
       },
       "its resource section lies outside the file", nullptr},
      {"damaged archive",
       [](auto& f) { f[SectionOf(f, elf::kResourceSectionName).offset] = std::byte{'X'}; },
       "its resource section is damaged: not a resource archive", nullptr},
      {"segment past the end",
       [&](auto& f) {
         // Offset 32 in a program header is the segment's size in the file; only writing refuses
         // it, and reading goes on as before.
         platform::StoreLittleEndian(std::span(f), fileHeader(f).programHeaderOffset + 32,
                                     std::uint64_t{1} << 40);
       },
       nullptr, "a segment lies outside the file"},
  };
  // The set read from the intact file is written into each damaged copy.
  const ResourceSet resources = ReadElfResources(Cli());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::byte> damaged = Cli();
    c.damage(damaged);
    // Any exception other than BrandError escapes and fails the test; a BrandError where success
    // was expected fails at ASSERT_NE, which returns only from this lambda.
    const auto refused = [](const std::function<void()>& use, const char* message) {
      try {
        use();
        EXPECT_EQ(message, nullptr) << "accepted";
      } catch (const BrandError& error) {
        ASSERT_NE(message, nullptr) << error.what();
        EXPECT_NE(std::string_view(error.what()).find(message), std::string_view::npos)
            << error.what();
      }
    };
    refused([&] { ReadElfResources(damaged); }, c.readMessage);
    refused([&] { WriteElfResources(damaged, resources); }, c.writeMessage);
  }
}

}  // namespace
}  // namespace tools::brand
