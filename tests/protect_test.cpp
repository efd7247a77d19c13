// Per-user protection of the saved password: round trips, foreign and damaged values, and the
// key file's creation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

#include "common/Paths.h"
#include "common/Protect.h"

#include "tests/support/Files.h"

namespace tidora {
namespace {

namespace fs = std::filesystem;

using test_support::ReadBytes;

// Uses lstat, so a symbolic link would show its own mode and not that of its target. The mask
// drops the file type bits, which lets a test compare the result directly with 0700 or 0600.
mode_t ModeOf(const fs::path& APath) {
  struct stat st {};
  ::lstat(APath.c_str(), &st);
  return st.st_mode & 07777;
}

class ProtectTest : public ::testing::Test {
 protected:
  // Makes only the base folder. The key folders below it are left to the tests, since several of
  // them check that Protect creates a missing one itself.
  void SetUp() override {
    FBase = test_support::FreshTestFolder("protect-tests");
    fs::create_directories(FBase);
  }
  fs::path FBase;
};

TEST_F(ProtectTest, OwnKeyReadsBack) {
  const TDataProtection protection((FBase / "keys").string());
  // The third text starts with the mark of protected values and must still be encrypted like the
  // others. The last one needs its length of 10 spelled out, because a plain literal would end at
  // the NUL after three characters.
  const std::string kPlain[] = {"a",
                                "p;a=ss,ð Tórshavn",
                                "tdp1:begins like a protected value",
                                std::string(1000, 'x'),
                                std::string("nul\0inside", 10)};
  for (const std::string& plain : kPlain) {
    SCOPED_TRACE(plain.substr(0, 40));
    const std::string text = protection.Protect(plain);
    EXPECT_TRUE(TDataProtection::IsProtected(text));
    // A text as short as "a" can turn up in the encoded form by chance, so only longer ones are
    // searched for.
    if (plain.size() > 4) {
      EXPECT_EQ(text.find(plain), std::string::npos);
    }
    // Text that an INI line holds as it stands.
    EXPECT_EQ(text.find_first_of(";,=\"\r\n \t"), std::string::npos) << text;
    EXPECT_EQ(protection.Unprotect(text), plain);
  }
  // A fresh nonce each time: the same password never gives the same text twice.
  EXPECT_NE(protection.Protect("same"), protection.Protect("same"));
}

TEST_F(ProtectTest, EmptyStaysEmptyAndMakesNoKey) {
  const TDataProtection protection((FBase / "keys").string());
  // The empty text returns before a key is needed, so not even the key folder appears.
  EXPECT_EQ(protection.Protect(""), "");
  EXPECT_FALSE(fs::exists(FBase / "keys"));
}

TEST_F(ProtectTest, ForeignDamagedAndPlainValuesDoNotUnprotect) {
  const TDataProtection mine((FBase / "mine").string());
  const TDataProtection theirs((FBase / "theirs").string());
  const std::string text = mine.Protect("secret");
  std::string flipped = text;
  // Puts an 'A' in the middle, or a 'B' where an 'A' already stands, so the value is sure to
  // differ. Both letters belong to base64, so the character set is not what rejects it.
  flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
  struct Case {
    const char* name;
    // The last case binds a temporary here. Brace initialisation of an aggregate extends its life
    // to that of the array; giving Case a constructor would leave the reference dangling.
    const TDataProtection& by;
    std::string value;
  };
  const Case kCases[] = {
      {"another user's key", theirs, text},
      {"one character changed", mine, flipped},
      {"cut short", mine, text.substr(0, text.size() - 3)},
      {"too short for a box", mine, "tdp1:AAAA"},
      {"not base64", mine, "tdp1:@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"},
      {"mark only", mine, "tdp1:"},
      {"plain value", mine, "secret"},
      {"no key file at all", TDataProtection((FBase / "none").string()), text},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.by.Unprotect(c.value), std::nullopt);
  }
  EXPECT_FALSE(TDataProtection::IsProtected("secret"));
  EXPECT_EQ(mine.Unprotect(text), "secret");
}

TEST_F(ProtectTest, KeyFileIsPrivateAndKept) {
  // Neither "data" nor the folder inside it exists yet, so Protect has to make both levels.
  const fs::path folder = FBase / "data" / "Tidora";
  const TDataProtection protection(folder.string());
  const std::string text = protection.Protect("secret");
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(protection.KeyFile()), 0600u);
  EXPECT_EQ(fs::file_size(protection.KeyFile()), 32u);
  const std::string key = ReadBytes(protection.KeyFile());
  // A second call must reuse the key on disk: a new key would make texts protected earlier
  // unreadable.
  protection.Protect("again");
  EXPECT_EQ(ReadBytes(protection.KeyFile()), key);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
      << "no temporary file left behind";
  // A new object has only the folder to go by, so this proves that the key is read back from the
  // file.
  EXPECT_EQ(TDataProtection(folder.string()).Unprotect(text), "secret");
}

TEST_F(ProtectTest, ExistingOpenFolderIsNarrowed) {
  const fs::path folder = FBase / "open";
  fs::create_directories(folder);
  // Sets the mode explicitly, because the one create_directories gives depends on the umask.
  fs::permissions(folder, fs::perms(0755));
  TDataProtection(folder.string()).Protect("secret");
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST_F(ProtectTest, UnusableKeyRaisesAndNeverFallsBackToClearText) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*prepare)(const fs::path& AFolder);
  };
  const Case kCases[] = {
      {"key of the wrong size",
       [](const fs::path& f) {
         fs::create_directories(f);
         std::ofstream(f / "settings.key") << "short";
       }},
      {"key is a symbolic link",
       [](const fs::path& f) {
         fs::create_directories(f);
         // The target has the proper 32 bytes, so its size is not what gets the link refused.
         std::ofstream(f.parent_path() / "elsewhere.key") << std::string(32, 'k');
         fs::create_symlink(f.parent_path() / "elsewhere.key", f / "settings.key");
       }},
      {"folder blocked by a file",
       [](const fs::path& f) {
         fs::create_directories(f.parent_path());
         // A regular file takes the folder's own path, so the folder cannot be created.
         std::ofstream(f) << "not a folder";
       }},
      {"key is a folder", [](const fs::path& f) { fs::create_directories(f / "settings.key"); }},
      {"key others may read",
       [](const fs::path& f) {
         fs::create_directories(f);
         std::ofstream(f / "settings.key") << std::string(32, 'k');
         // The size is right here too; the read bits for group and others are what make this key
         // unusable.
         fs::permissions(f / "settings.key", fs::perms(0644));
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The case name is part of the path, so files left by one case, such as the link's target in
    // the parent folder, do not reach the next.
    const fs::path folder = FBase / c.name / "keys";
    c.prepare(folder);
    const TDataProtection protection(folder.string());
    EXPECT_THROW(protection.Protect("secret"), EInOutError);
    // Protect raises on such a folder, but Unprotect reports the same trouble as an empty result.
    EXPECT_EQ(
        protection.Unprotect("tdp1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"),
        std::nullopt);
  }
}

TEST_F(ProtectTest, SecureKeyFileNarrowsWhatWasWidenedAndSaysSo) {
  const fs::path folder = FBase / "keys";
  const TDataProtection protection(folder.string());
  EXPECT_EQ(protection.SecureKeyFile(), "") << "no key yet";
  const std::string text = protection.Protect("secret");
  EXPECT_EQ(protection.SecureKeyFile(), "") << "all private";

  fs::permissions(folder, fs::perms(0755));
  // Mode 0640 adds only group reading, and that alone is enough for Unprotect to refuse the key.
  fs::permissions(protection.KeyFile(), fs::perms(0640));
  EXPECT_EQ(protection.Unprotect(text), std::nullopt) << "never used while others may read it";
  // One call repairs both. The folder is reported before the key file, each with the mode it had,
  // and the two sentences are joined by a space.
  EXPECT_EQ(protection.SecureKeyFile(),
            "The key folder " + folder.string() +
                " was open to others (mode 0755); it is private again (0700). The key file " +
                protection.KeyFile() +
                " could be read by others (mode 0640); it is private again (0600).");
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(protection.KeyFile()), 0600u);
  // Narrowing changes the modes and not the key, so the text refused above can be read again.
  EXPECT_EQ(protection.Unprotect(text), "secret");
}

}  // namespace
}  // namespace tidora
