// The clocking press: from a state and an event to the next state and what the data module
// does then.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/ClockingPress.h"
#include "common/DateTime.h"

namespace tidora {

void PrintTo(const TPressState& A, std::ostream* AOut) {
  const char* const stages[] = {"idle", "ready", "start pending", "end pending"};
  *AOut << stages[static_cast<int>(A.Stage)] << (A.Switching ? ", switching" : "");
}
void PrintTo(const TPressAction& A, std::ostream* AOut) {
  const char* const actions[] = {"nothing",
                                 "refuse",
                                 "refuse, end pending",
                                 "end work",
                                 "choose",
                                 "switch",
                                 "stamp end",
                                 "stamp start",
                                 "post as is",
                                 "post"};
  *AOut << actions[static_cast<int>(A.Do)];
  if (A.Stamp) *AOut << " at " << DateTimeToStr(*A.Stamp);
}

namespace {

const TDateTime kSwitch = EncodeDateTime(2026, 12, 21, 7, 50, 0);
const TDateTime kFirst = EncodeDateTime(2026, 12, 21, 7, 55, 0);  // the press that failed
const TDateTime kNow = EncodeDateTime(2026, 12, 21, 8, 5, 0);

enum class TFrom {
  Unread,         // nothing read yet
  ReadUnknown,    // the last reading reached no answer
  Idle,           // read, nothing chosen
  Ready,          // a whole choice waits for its press
  PostingStart,   // a start was pressed and its post has no outcome yet (or threw)
  StartPending,   // that post was not stored
  EndPending,     // an end pressed at kFirst was not stored
  Switching,      // a switch at kSwitch, the next work being chosen
  SwitchReady,    // ... and chosen
  SwitchPosting,  // ... and pressed
  SwitchPending,  // ... and not stored
};

TClockingPress PressIn(TFrom AFrom) {
  TClockingPress press;
  if (AFrom == TFrom::Unread) return press;
  press.HomeReading();
  if (AFrom == TFrom::ReadUnknown) {
    press.HomeRead(TOpenLoginState::Unknown);
    return press;
  }
  const bool ends = AFrom == TFrom::EndPending;
  const bool switching = AFrom == TFrom::Switching || AFrom == TFrom::SwitchReady ||
                         AFrom == TFrom::SwitchPosting || AFrom == TFrom::SwitchPending;
  press.HomeRead(ends || switching ? TOpenLoginState::Open : TOpenLoginState::None);
  if (AFrom == TFrom::Idle) return press;
  if (ends) press.StartPressed(true);
  if (switching) press.SwitchPressed(kSwitch, true);
  if (AFrom == TFrom::Switching) return press;
  if (!ends) press.ChoiceFinished();
  if (AFrom == TFrom::Ready || AFrom == TFrom::SwitchReady) return press;
  press.CommitPressed(kFirst, ends);
  if (AFrom == TFrom::PostingStart || AFrom == TFrom::SwitchPosting) return press;
  press.PostNotStored();
  return press;
}

enum class TEvent {
  ChoiceUnfinished,
  ChoiceFinished,
  StartOnOpen,
  StartOnNone,
  SwitchOnOpen,
  SwitchOnNone,
  CommitStart,
  CommitEnd,
  CommitStored,
  RemarkOnOpen,
  RemarkOnNone,
  RemarkStored,
  NotStored,
  HomeReading,
};

TPressAction Apply(TClockingPress& APress, TEvent AEvent) {
  switch (AEvent) {
    case TEvent::ChoiceUnfinished:
      APress.ChoiceUnfinished();
      break;
    case TEvent::ChoiceFinished:
      APress.ChoiceFinished();
      break;
    case TEvent::StartOnOpen:
      return APress.StartPressed(true);
    case TEvent::StartOnNone:
      return APress.StartPressed(false);
    case TEvent::SwitchOnOpen:
      return APress.SwitchPressed(kNow, true);
    case TEvent::SwitchOnNone:
      return APress.SwitchPressed(kNow, false);
    case TEvent::CommitStart:
      return APress.CommitPressed(kNow, false);
    case TEvent::CommitEnd:
      return APress.CommitPressed(kNow, true);
    case TEvent::CommitStored:
      APress.CommitStored();
      break;
    case TEvent::RemarkOnOpen:
      return APress.RemarkPressed(true);
    case TEvent::RemarkOnNone:
      return APress.RemarkPressed(false);
    case TEvent::RemarkStored:
      APress.RemarkStored();
      break;
    case TEvent::NotStored:
      APress.PostNotStored();
      break;
    case TEvent::HomeReading:
      APress.HomeReading();
      break;
  }
  return {};
}

struct TRow {
  TFrom From;
  TEvent Event;
  TPressState To;
  bool PostFailed;
  TPressAction Action;
};

const char* const kFromNames[] = {"unread",
                                  "read unknown",
                                  "idle",
                                  "ready",
                                  "posting start",
                                  "start pending",
                                  "end pending",
                                  "switching",
                                  "switch ready",
                                  "switch posting",
                                  "switch pending"};
const char* const kEventNames[] = {"pick unfinished",
                                   "pick finished",
                                   "start on open work",
                                   "start",
                                   "switch",
                                   "switch, no work",
                                   "commit a start",
                                   "commit an end",
                                   "commit stored",
                                   "remark",
                                   "remark, no work",
                                   "remark stored",
                                   "not stored",
                                   "home reading"};

TEST(ClockingPressTest, EachStateAndEvent) {
  using F = TFrom;
  using E = TEvent;
  constexpr TPressStage kIdle = TPressStage::Idle;
  constexpr TPressStage kReady = TPressStage::Ready;
  constexpr TPressStage kStart = TPressStage::StartPending;
  constexpr TPressStage kEnd = TPressStage::EndPending;
  const TPressAction none;
  const TPressAction refuse{TPressDo::Refuse};
  const TPressAction refuseEndPending{TPressDo::RefuseEndPending};
  const TPressAction choose{TPressDo::Choose};
  const TPressAction endWork{TPressDo::EndWork};
  const TRow rows[] = {
      // A pick moves the choice; a failure already told stays told.
      {F::Ready, E::ChoiceUnfinished, {kIdle}, false, none},
      {F::SwitchReady, E::ChoiceUnfinished, {kIdle, true}, false, none},
      {F::Idle, E::ChoiceFinished, {kReady}, false, none},
      // A changed choice after a lost post is stamped by its own press.
      {F::StartPending, E::ChoiceFinished, {kReady}, true, none},
      {F::SwitchPending, E::ChoiceFinished, {kReady, true}, true, none},

      // The start button: a start waits for a reading that reached the server.
      {F::Unread, E::StartOnNone, {kIdle}, false, refuse},
      {F::ReadUnknown, E::StartOnNone, {kIdle}, false, refuse},
      {F::Idle, E::StartOnNone, {kIdle}, false, choose},
      {F::StartPending, E::StartOnNone, {kStart}, false, choose},
      {F::Idle, E::StartOnOpen, {kReady}, false, endWork},
      {F::EndPending, E::StartOnOpen, {kEnd}, false, endWork},

      // The switch.
      {F::Idle, E::SwitchOnOpen, {kIdle, true}, false, {TPressDo::Switch, kNow}},
      {F::Idle, E::SwitchOnNone, {kIdle}, false, none},
      {F::EndPending, E::SwitchOnOpen, {kEnd}, false, refuseEndPending},

      // The commit: stamp a new time, keep the first, or refuse.
      {F::Idle, E::CommitStart, {kIdle}, false, refuse},
      {F::Switching, E::CommitStart, {kIdle, true}, false, refuse},
      {F::Ready, E::CommitStart, {kStart}, false, {TPressDo::StampStart, kNow}},
      {F::Ready, E::CommitEnd, {kEnd}, false, {TPressDo::StampEnd, kNow}},
      {F::StartPending, E::CommitStart, {kStart}, false, {TPressDo::PostAsIs, kFirst}},
      {F::EndPending, E::CommitEnd, {kEnd}, false, {TPressDo::PostAsIs, kFirst}},
      // A switch starts the next clocking a second after its moment, however late the press.
      {F::SwitchReady,
       E::CommitStart,
       {kStart, true},
       false,
       {TPressDo::StampStart, IncSecond(kSwitch)}},
      {F::SwitchReady, E::CommitEnd, {kEnd, true}, false, {TPressDo::StampEnd, kSwitch}},
      {F::SwitchPending,
       E::CommitStart,
       {kStart, true},
       false,
       {TPressDo::PostAsIs, IncSecond(kSwitch)}},

      // The commit's outcome.
      {F::PostingStart, E::CommitStored, {kIdle}, false, none},
      {F::PostingStart, E::NotStored, {kStart}, true, none},
      {F::SwitchPosting, E::CommitStored, {kIdle}, false, none},
      {F::SwitchPosting, E::NotStored, {kStart, true}, true, none},

      // The remark.
      {F::Idle, E::RemarkOnOpen, {kIdle}, false, {TPressDo::Post}},
      {F::Idle, E::RemarkOnNone, {kIdle}, false, none},
      {F::EndPending, E::RemarkOnOpen, {kEnd}, false, refuseEndPending},
      {F::Ready, E::RemarkStored, {kIdle}, false, none},
      {F::Idle, E::NotStored, {kIdle}, true, none},

      // The home page reads the open clocking: what was pending goes.
      {F::EndPending, E::HomeReading, {kIdle}, true, none},
      {F::SwitchPending, E::HomeReading, {kIdle}, true, none},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(kFromNames[static_cast<int>(row.From)]) + ", " +
                 kEventNames[static_cast<int>(row.Event)]);
    TClockingPress press = PressIn(row.From);
    EXPECT_EQ(Apply(press, row.Event), row.Action);
    EXPECT_EQ(press.State(), row.To);
    EXPECT_EQ(press.PostFailed(), row.PostFailed);
  }
}

}  // namespace
}  // namespace tidora
