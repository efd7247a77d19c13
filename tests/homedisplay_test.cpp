// The home page's states, from the reading of the open clocking and the clocking posted last
// to what the page shows.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "app/HomeDisplay.h"
#include "common/DateTime.h"

namespace tidora {

namespace {

// The quotes keep an empty text apart from no value, which means that the page leaves the label as
// it was. Both operators must be declared before PrintTo, because argument-dependent lookup on a
// std::optional does not search this namespace.
std::ostream& operator<<(std::ostream& AOut, const std::optional<std::string>& AText) {
  return AText ? AOut << '"' << *AText << '"' : AOut << "(kept)";
}
std::ostream& operator<<(std::ostream& AOut, const std::optional<bool>& AFlag) {
  return AFlag ? AOut << *AFlag : AOut << "(kept)";
}

}  // namespace

// Every field, so that a failing case shows what differs.
void PrintTo(const THomeDisplay& A, std::ostream* AOut) {
  *AOut << "state " << static_cast<int>(A.State) << "; texts \"" << A.WorkType << "\" \""
        << A.CustomerName << "\" \"" << A.MainGroup << "\" \"" << A.Subgroup << "\" \""
        << A.ToDoDescription << "\" " << A.WorkNo << ' ' << A.StartDate << ' ' << A.StartClock
        << ' ' << A.EndDate << ' ' << A.EndClock << "; shown green " << A.WorkerGreenVisible
        << " red " << A.WorkerRedVisible << " info " << A.InfoScreenVisible << " start clock "
        << A.ClockStartVisible << " end clock " << A.ClockEndVisible << "; buttons \""
        << A.Buttons.StartText << "\" enabled " << A.Buttons.StartEnabled << " extra "
        << A.Buttons.ExtraVisible << "; commit " << A.CommitButtonText << "; timer "
        << A.StartHomeScreenTimer;
}

namespace {

// Fills names, groups and description whatever the work type, so a text missing from the display
// was dropped by the display logic and not by the input. The ID matters: without one, an open
// reading does not count as open work.
TLoginRec OpenClocking(std::int16_t AWorkType) {
  TLoginRec rec;
  rec.ID = 41;
  rec.WorkType = AWorkType;
  rec.WorkTypeName_ = "Verkstaður";
  rec.CustomerName_ = "Kunda Sp/f";
  rec.WorkNo = 1001;
  rec.WorkName_ = "Nýbygging Gøta";
  rec.MainGroup = 100;
  rec.MainGroupName_ = "Grundarbeiði";
  rec.Subgroup = 1000;
  rec.SubgroupName_ = "Grevstur";
  rec.SubGroupDescription_ = "Grev fyri kjallara";
  rec.WorkStart = EncodeDateTime(2025, 6, 2, 7, 30, 5);
  return rec;
}

// An end time alone, without an ID, is enough for the page to show that work has ended. The
// single-digit minute and second check the zero padding, as 16:04:09.
TLoginRec Ended() {
  TLoginRec rec;
  rec.WorkEnd = EncodeDateTime(2025, 6, 2, 16, 4, 9);
  return rec;
}

// The same button serves for ending and starting, so its text changes with the state. kStartOff
// keeps the start text but is disabled.
const THomeButtons kEndButtons{"Enda arbeiði", true, true};
const THomeButtons kStartButtons{"Byrja arbeiði", true, false};
const THomeButtons kStartOff{"Byrja arbeiði", false, false};

// What OpenClocking(1) must show: number and name are joined as "1. Verkstaður", and the start is
// split into a date and a clock text. Members not set here keep their defaults, and the comparison
// covers those too.
THomeDisplay InProgress() {
  THomeDisplay d;
  d.State = THomeState::WorkInProgress;
  d.WorkType = "1. Verkstaður";
  d.CustomerName = "Kunda Sp/f";
  d.MainGroup = "100. Grundarbeiði";
  d.Subgroup = "1000. Grevstur";
  d.ToDoDescription = "Grev fyri kjallara";
  d.WorkNo = "1001. Nýbygging Gøta";
  d.StartDate = "02.06.2025";
  d.StartClock = "07:30:05";
  d.WorkerGreenVisible = true;
  d.InfoScreenVisible = true;
  d.ClockStartVisible = true;
  d.Buttons = kEndButtons;
  return d;
}

// The message takes the place of the work number. Of the expected displays here, this is the only
// one that sets a text for the commit button.
THomeDisplay NoWork() {
  THomeDisplay d;
  d.State = THomeState::NoWork;
  d.WorkNo = "Onki arbeiði er ígongd.";
  d.WorkerRedVisible = true;
  d.ClockStartVisible = false;
  d.Buttons = kStartButtons;
  d.CommitButtonText = "Byrja arbeiði";
  return d;
}

// Open and Last are separate inputs, so a case can combine a reading of the open clocking with an
// older posted end.
struct TCase {
  const char* Name;
  TOpenLoginRecord Open;
  TLoginRec Last;
  THomeDisplay Expected;
};

// An open reading with an ID shows the work in progress. Without an ID it is treated like None,
// and then the last clocking decides: with an end time the page shows ended work, otherwise no
// work.
TEST(HomeDisplayTest, EachStateOfTheHomePage) {
  TLoginRec type2 = OpenClocking(2);
  type2.CustomerName_.Clear();
  THomeDisplay type2Shown = InProgress();
  type2Shown.WorkType = "2. Verkstaður";
  type2Shown.CustomerName.clear();
  // The record still holds both groups, so these empty texts show that work type 2 suppresses
  // them.
  type2Shown.MainGroup.clear();
  type2Shown.Subgroup.clear();

  // Work type 3 carries no description; a work number without its name and a clocking without
  // a start leave those labels as they were.
  TLoginRec type3 = OpenClocking(3);
  type3.WorkName_.Clear();
  type3.WorkStart.Clear();
  type3.WorkTypeName_.Clear();
  THomeDisplay type3Shown = type2Shown;
  // Without its name the work type label is emptied altogether, although the number 3 is known.
  type3Shown.WorkType.clear();
  type3Shown.CustomerName = "Kunda Sp/f";
  type3Shown.ToDoDescription.clear();
  // reset() expects no value, so the label is kept, whereas clear() above expects an empty text
  // that wipes it.
  type3Shown.WorkNo.reset();
  type3Shown.StartDate.reset();
  type3Shown.StartClock.reset();

  THomeDisplay ended;
  ended.State = THomeState::WorkEnded;
  ended.WorkType = "Arbeiði liðugt.";
  ended.EndDate = "02.06.2025";
  ended.EndClock = "16:04:09";
  ended.ClockEndVisible = true;
  ended.Buttons = kStartOff;
  ended.StartHomeScreenTimer = true;

  THomeDisplay unknown;
  unknown.State = THomeState::Unknown;
  unknown.WorkNo = "Fekk ikki samband við servaran";
  unknown.InfoScreenVisible = true;
  unknown.ClockStartVisible = false;
  unknown.Buttons = kStartOff;

  const TCase cases[] = {
      // An open clocking wins over an ended one still kept from the last post.
      {"work type 1, all it has", {TOpenLoginState::Open, OpenClocking(1)}, Ended(), InProgress()},
      {"work type 2: description, no groups", {TOpenLoginState::Open, type2}, {}, type2Shown},
      {"work type 3, names missing", {TOpenLoginState::Open, type3}, {}, type3Shown},
      {"open without an ID is no work", {TOpenLoginState::Open, TLoginRec{}}, {}, NoWork()},
      {"open without an ID after an end", {TOpenLoginState::Open, TLoginRec{}}, Ended(), ended},
      {"none after an end", {TOpenLoginState::None, {}}, Ended(), ended},
      {"none", {TOpenLoginState::None, {}}, {}, NoWork()},
      // Not knowing stands before the last end: the work-ended view would offer a start.
      {"unknown after an end", {TOpenLoginState::Unknown, {}}, Ended(), unknown},
      {"unknown", {TOpenLoginState::Unknown, {}}, {}, unknown},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(HomeDisplay(c.Open, c.Last), c.Expected);
  }
}

}  // namespace
}  // namespace tidora
