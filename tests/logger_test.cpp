// The log file: line formats, the debug filter, counters, benchmark lines, the file name,
// section blocks, and a folder that cannot be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Clock.h"
#include "common/Logger.h"

#include "tests/support/Files.h"

namespace tidora {
namespace {

namespace fs = std::filesystem;

using test_support::ReadBytes;

// A fresh log folder under the test's temporary HOME and a clock standing at 2026-12-21 08:00.
class LoggerTest : public ::testing::Test {
 protected:
  // Each test starts with an empty folder, which must exist before a logger writes, since the
  // logger does not create it.
  void SetUp() override {
    FDir = test_support::FreshTestFolder("log-tests");
    fs::create_directories(FDir);
  }
  // Each call builds a separate logger on the same folder. Two loggers with the same prefix and
  // day therefore write to one file, which the append and file mode tests use.
  std::unique_ptr<TLogger> Make(bool ADebug, std::string_view APrefix = "") {
    return std::make_unique<TLogger>(APrefix, FDir.string(), ADebug);
  }
  std::string Text(const TLogger& ALogger) const { return ReadBytes(ALogger.LogFileNameAndPath()); }

  std::shared_ptr<TMockClock> FClock =
      std::make_shared<TMockClock>(EncodeDateTime(2026, 12, 21, 8, 0, 0));
  // Declared after FClock because members are initialised in order and this one needs the finished
  // clock. It is also destroyed first, so the mock clock outlives its use.
  TScopedClock FScope{FClock};
  fs::path FDir;
};

constexpr std::string_view kStamp = "21.12.2026 08:00:00";

// A line is the sender padded to 25, the time, the kind padded to 12, the message and a lone
// carriage return. The named methods turn each LF CR pair into one space and keep CR LF, so CR LF
// CR LF, which holds an LF CR in its middle, becomes CR, space, LF. Log and the section methods
// leave the text as it is.
TEST_F(LoggerTest, LineFormats) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*write)(TLogger&);
    std::string expected;
  };
  const std::string s = std::string(kStamp);
  const Case kCases[] = {
      {"error with LF CR",
       [](TLogger& l) { l.LogError("TProcessNrvMain", "a\n\rb"); },
       "[TProcessNrvMain          ]  " + s + "  <MsgError    > a b\r"},
      {"CR LF kept",
       [](TLogger& l) { l.LogError("TProcessNrvMain", "a\r\nb"); },
       "[TProcessNrvMain          ]  " + s + "  <MsgError    > a\r\nb\r"},
      {"CR LF CR LF",
       [](TLogger& l) { l.LogRunInfo("TProcessNrvMain", "a\r\n\r\nb"); },
       "[TProcessNrvMain          ]  " + s + "  <MsgRunInfo  > a\r \nb\r"},
      {"Log writes unchanged",
       [](TLogger& l) { l.Log("TProcessNrvMain", TLogMsgType::MsgRunInfo, "a\n\rb"); },
       "[TProcessNrvMain          ]  " + s + "  <MsgRunInfo  > a\n\rb\r"},
      {"no sender",
       [](TLogger& l) { l.LogError("", "x"); },
       "[-" + std::string(24, ' ') + "]  " + s + "  <MsgError    > x\r"},
      {"long sender whole",
       [](TLogger& l) { l.LogError("TApiNorvaneRestConnectorLong", "x"); },
       "[TApiNorvaneRestConnectorLong]  " + s + "  <MsgError    > x\r"},
      {"25 characters",
       [](TLogger& l) { l.LogError("TApiNorvaneRestConnector1", "x"); },
       "[TApiNorvaneRestConnector1]  " + s + "  <MsgError    > x\r"},
      {"empty message",
       [](TLogger& l) { l.LogError("T", ""); },
       "[T                        ]  " + s + "  <MsgError    > \r"},
      {"kind wider than its field",
       [](TLogger& l) { l.LogDebug("T", "x"); },
       "[T                        ]  " + s + "  <MsgDebugInfo> x\r"},
      {"non-ASCII text",
       [](TLogger& l) { l.LogRunInfo("T", "Tórshavn ð"); },
       "[T                        ]  " + s + "  <MsgRunInfo  > Tórshavn ð\r"},
      {"section start",
       [](TLogger& l) { l.LogSectionStart("run\n\r1"); },
       "---------------------------------------- \r" + s + ": START: run\n\r1\r"},
      {"section end",
       [](TLogger& l) { l.LogSectionEnd("run"); },
       s + ": END: run\r---------------------------------------- \r"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The clock stands still, so every case gets the same file name. Without a new folder the
    // lines would pile up, and the comparison of the whole file would fail from the second case
    // on.
    fs::remove_all(FDir);
    fs::create_directories(FDir);
    // Debug is on so that the LogDebug case reaches the file.
    auto logger = Make(true);
    c.write(*logger);
    EXPECT_EQ(Text(*logger), c.expected);
  }
}

// Without debug only errors, run information and section marks are written. The filter goes by
// kind, not by method: Log drops MsgWarning just as LogDebug drops its own lines, and lets
// MsgError through.
TEST_F(LoggerTest, DebugFilter) {
  struct Case {
    const char* name;
    void (*write)(TLogger&);
    bool withoutDebug;
  };
  const Case kCases[] = {
      {"LogError", [](TLogger& l) { l.LogError("T", "m"); }, true},
      {"LogRunInfo", [](TLogger& l) { l.LogRunInfo("T", "m"); }, true},
      {"Log MsgError", [](TLogger& l) { l.Log("T", TLogMsgType::MsgError, "m"); }, true},
      {"Log MsgRunInfo", [](TLogger& l) { l.Log("T", TLogMsgType::MsgRunInfo, "m"); }, true},
      {"LogSectionStart", [](TLogger& l) { l.LogSectionStart("m"); }, true},
      {"LogSectionEnd", [](TLogger& l) { l.LogSectionEnd("m"); }, true},
      {"LogDebug", [](TLogger& l) { l.LogDebug("T", "m"); }, false},
      {"LogCreate", [](TLogger& l) { l.LogCreate("T", "m"); }, false},
      {"LogDestroy", [](TLogger& l) { l.LogDestroy("T", "m"); }, false},
      {"BenchMark", [](TLogger& l) { l.BenchMark("T", "m"); }, false},
      {"Log MsgWarning", [](TLogger& l) { l.Log("T", TLogMsgType::MsgWarning, "m"); }, false},
      {"Log MsgAllOk", [](TLogger& l) { l.Log("T", TLogMsgType::MsgAllOk, "m"); }, false},
      {"Log MsgQuestion", [](TLogger& l) { l.Log("T", TLogMsgType::MsgQuestion, "m"); }, false},
      {"Log MsgDebugInfo", [](TLogger& l) { l.Log("T", TLogMsgType::MsgDebugInfo, "m"); }, false},
  };
  for (const Case& c : kCases) {
    for (const bool debug : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (debug ? " debug" : " no debug"));
      fs::remove_all(FDir);
      fs::create_directories(FDir);
      auto logger = Make(debug);
      c.write(*logger);
      // Each case runs with both settings: with debug on every line must appear, with it off only
      // those marked withoutDebug.
      EXPECT_EQ(!Text(*logger).empty(), debug || c.withoutDebug);
    }
  }
}

// The count belongs to the kind. Sender A's first error gets 1, B's counted one gets 2, and the
// call through Log gets 3. The plain line in between neither shows a number nor uses one up, and
// the debug line starts at 1 on its own.
TEST_F(LoggerTest, CountersArePerKindAndSharedBySenders) {
  auto logger = Make(true);
  logger->LogError("A", "one", true);
  logger->LogError("B", "plain");
  logger->LogError("B", "two", true);
  logger->LogDebug("A", "first debug", true);
  logger->Log("A", TLogMsgType::MsgError, "three", true);
  const std::string p = "  " + std::string(kStamp) + "  ";
  EXPECT_EQ(Text(*logger),
            "[A                        ]" + p +
                "<MsgError    > one - Count(1)\r"
                "[B                        ]" +
                p +
                "<MsgError    > plain\r"
                "[B                        ]" +
                p +
                "<MsgError    > two - Count(2)\r"
                "[A                        ]" +
                p +
                "<MsgDebugInfo> first debug - Count(1)\r"
                "[A                        ]" +
                p + "<MsgError    > three - Count(3)\r");
}

// The first benchmark measures from the logger's creation, the next from the benchmark before it.
// The number is padded to six characters inside the braces.
TEST_F(LoggerTest, BenchMarkShowsMillisecondsSinceThePreviousOne) {
  auto logger = Make(true);
  FClock->AdvanceMilliseconds(1500);
  logger->BenchMark("TProcessNrvMain", "first");
  logger->LogError("TProcessNrvMain", "between");  // other lines do not restart the watch
  FClock->AdvanceMilliseconds(250);
  logger->BenchMark("TProcessNrvMain", "second\n\rline");
  // Both stamps are the same because 1500 + 250 = 1750 ms still lies within the first second after
  // 08:00:00.
  const std::string s1 = "21.12.2026 08:00:01", s2 = s1;
  EXPECT_EQ(Text(*logger),
            "[TProcessNrvMain          ]  " + s1 +
                "  <BenchMark   > {1500  } first\r"
                "[TProcessNrvMain          ]  " +
                s1 +
                "  <MsgError    > between\r"
                "[TProcessNrvMain          ]  " +
                s2 + "  <BenchMark   > {250   } second line\r");
}

// The name is fixed when the logger is built. Two seconds after 23:59:59 it is the 20th, yet the
// existing logger still writes to the file of the 19th. Only the logger built afterwards gets the
// new date.
TEST_F(LoggerTest, FileNameFromTheCreationDay) {
  FClock->Set(EncodeDateTime(2026, 12, 19, 23, 59, 59));
  auto plain = Make(false);
  auto prefixed = Make(false, "Shop");
  EXPECT_EQ(plain->LogFileNameAndPath(), (FDir / "Norvane_20261219.log").string());
  EXPECT_EQ(prefixed->LogFileNameAndPath(), (FDir / "Shop_Norvane_20261219.log").string());
  // A run past midnight keeps its first day's file.
  FClock->AdvanceSeconds(2);
  plain->LogError("T", "after midnight");
  EXPECT_TRUE(fs::exists(FDir / "Norvane_20261219.log"));
  EXPECT_FALSE(fs::exists(FDir / "Norvane_20261220.log"));
  // One separator between a folder given with its trailing slash and the name.
  TLogger slashed("", FDir.string() + "/", false);
  EXPECT_EQ(slashed.LogFileNameAndPath(), (FDir / "Norvane_20261220.log").string());
}

TEST_F(LoggerTest, LaterRunAppends) {
  // The temporary logger is gone at the end of this statement, so the second one opens a file that
  // already has content and must add to it.
  Make(false)->LogError("T", "first run");
  auto second = Make(false);
  second->LogError("T", "second run");
  const std::string text = Text(*second);
  EXPECT_NE(text.find("first run\r"), std::string::npos);
  EXPECT_NE(text.find("second run\r"), std::string::npos);
  // Line ends are carriage returns alone, so no line feed may appear anywhere.
  EXPECT_EQ(text.find('\n'), std::string::npos);
}

// When the file begins with the bytes FF FE, section lines are written in UTF-16LE to match it.
// The existing mark stays and is not repeated.
TEST_F(LoggerTest, SectionBlocksFollowAByteOrderMark) {
  auto logger = Make(false);
  { std::ofstream(logger->LogFileNameAndPath(), std::ios::binary) << "\xFF\xFE"; }
  // The stream creates the file with the process's default mode. A mode open to others would add a
  // notice line and break the exact comparison.
  fs::permissions(logger->LogFileNameAndPath(), fs::perms(0600));
  logger->LogSectionStart("ð");
  std::string expected = "\xFF\xFE";
  // The loop runs over the literal's array, terminating zero included, so it has to stop there.
  // Each ASCII character becomes its own byte followed by a zero byte.
  for (const char c : "---------------------------------------- \r21.12.2026 08:00:00: START: ") {
    if (c == '\0') break;
    expected += c;
    expected += '\0';
  }
  // The explicit length 4 is needed because the text contains zero bytes, at which a plain literal
  // would be cut off.
  expected += std::string("\xF0\x00\r\x00", 4);  // U+00F0 and the carriage return in UTF-16LE
  EXPECT_EQ(Text(*logger), expected);
}

// The parent folder is missing too. The lines are dropped without an exception, and the logger
// does not create the folders on its own.
TEST_F(LoggerTest, UnwritableFolderDropsLinesAndNeverThrows) {
  TLogger logger("", (FDir / "missing" / "Log").string(), true);
  EXPECT_NO_THROW({
    logger.LogError("T", "lost");
    logger.Log("T", TLogMsgType::MsgError, "lost");
    logger.BenchMark("T", "lost");
    logger.LogSectionStart("lost");
    logger.LogSectionEnd("lost");
  });
  EXPECT_FALSE(fs::exists(FDir / "missing"));
}

// Four threads write 200 counted lines each. If the file splits into exactly 800 lines and every
// count lies in 1 to 800 without a repeat, no line was lost or torn at its end and no count was
// given out twice.
TEST_F(LoggerTest, LinesFromManyThreadsStayWhole) {
  auto logger = Make(false);
  constexpr int kThreads = 4, kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&logger, t] {
      for (int i = 0; i < kLines; ++i) logger->LogError("T", std::string(100, char('a' + t)), true);
    });
  // Joining comes before reading, so that all lines are written and the logger, captured by
  // reference, is no longer in use.
  for (auto& t : threads) t.join();
  const std::string text = Text(*logger);
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find('\r', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(text.substr(start, end - start));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  // One slot more than lines, because counts start at 1 and are used directly as the index.
  std::vector<bool> seen(kThreads * kLines + 1, false);
  for (const std::string& line : lines) {
    const auto at = line.rfind(" - Count(");
    ASSERT_NE(at, std::string::npos) << line;
    // The marker is 9 characters long, so the number starts right after it, and atoi stops at the
    // closing bracket.
    const int n = std::atoi(line.c_str() + at + 9);
    // A fatal check, as a number out of range would index outside the vector below.
    ASSERT_TRUE(n >= 1 && n <= kThreads * kLines) << line;
    EXPECT_FALSE(seen[n]) << "count " << n << " twice";
    seen[n] = true;
  }
}

// A file the logger creates can be read and written by its owner only. One that already has a
// wider mode keeps it and is still used, with a single notice per logger placed before that
// logger's first line. The notice is run information, so it appears without debug.
TEST_F(LoggerTest, ANewFileIsPrivateAndAWiderOneIsUsedWithOneLine) {
  auto logger = Make(false);
  logger->LogError("T", "one");
  EXPECT_EQ(fs::status(logger->LogFileNameAndPath()).permissions(), fs::perms(0600));
  EXPECT_EQ(Text(*logger).find("open to others"), std::string::npos);

  fs::permissions(logger->LogFileNameAndPath(), fs::perms(0644));
  auto later = Make(false);  // a later run, on a file someone widened
  later->LogError("T", "two");
  later->LogError("T", "three");
  const std::string text = Text(*later);
  const std::size_t note = text.find(
      "[TLogger                  ]  21.12.2026 08:00:00  "
      "<MsgRunInfo  > The log file " +
      later->LogFileNameAndPath() + " is open to others (mode 0644); it is used as it is.\r");
  ASSERT_NE(note, std::string::npos) << text;
  // The search resumes at the notice's own line end, so it finds only a second notice.
  EXPECT_EQ(text.find("open to others", text.find('\r', note)), std::string::npos) << "said once";
  EXPECT_LT(text.find("> one\r"), note);
  EXPECT_GT(text.find("> two\r"), note);
  EXPECT_NE(text.find("> three\r"), std::string::npos);
  EXPECT_EQ(fs::status(later->LogFileNameAndPath()).permissions(), fs::perms(0644));
}

// A FIFO at the day's path held the start in open() until something read it.
TEST_F(LoggerTest, AFifoOrAFolderAtTheLogPathGetsNothingAndHoldsNoOne) {
  auto logger = Make(true);
  const std::string path = logger->LogFileNameAndPath();
  // This succeeds only if nothing exists at the path yet, so the logger must not create its file
  // before the first line.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  {
    // With a reader: the open succeeds, and the line would go into the pipe.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    logger->LogError("T", "into a pipe");
    logger->LogSectionStart("into a pipe");
    char byte = 0;
    // A read gives 0 when no writer has the pipe open and -1 when one does but no data waits, so
    // both mean that nothing arrived.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written to the FIFO";
    ::close(reader);
  }
  // Without one: an open for writing that waits for a reader would never return.
  logger->LogError("T", "no reader");
  logger->BenchMark("T", "no reader");
  // The pipe must still be there: the logger may not replace it with a regular file.
  EXPECT_TRUE(fs::is_fifo(path));

  fs::remove(path);
  fs::create_directory(path);
  EXPECT_NO_THROW(logger->LogError("T", "into a folder"));
  EXPECT_TRUE(fs::is_empty(path));
}

// GetLogger creates the process logger on first use, and any factory then returns the same one.
// Setting it to null makes the next call create another.
TEST(LoggerFactory, OneProcessLoggerUntilForgotten) {
  // Clears a logger that an earlier test may have left. The last call does the same for the tests
  // that follow.
  SetProcessLogger(nullptr);
  TLoggerFactory factory;
  ILoggerPtr first = factory.GetLogger();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TLoggerFactory().GetLogger(), first);
  SetProcessLogger(nullptr);
  EXPECT_NE(factory.GetLogger(), first);
  SetProcessLogger(nullptr);
}

}  // namespace
}  // namespace tidora
