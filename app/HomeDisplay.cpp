/*
 * Turns two clocking records into one display value. HomeDisplay starts from a default
 * THomeDisplay and tests its cases in a fixed order, so the first match wins and a branch writes
 * just what differs from the defaults. For work in progress it sets the visibility flags and hands
 * the record to ShowOpenClocking, which fills in the texts through NumberAndName. Nothing is kept
 * between calls.
 */
#include "app/HomeDisplay.h"

#include "app/Texts.h"
#include "common/DateTime.h"

namespace tidora {

namespace {

// "7. Main work": a number and a name, when both are there.
template <typename TNumber>
std::optional<std::string> NumberAndName(const TNumber& ANumber, const TStringFieldRec& AName) {
  if (!ANumber.HasValue() || !AName.HasValue()) return std::nullopt;
  return std::to_string(ANumber.Value()) + ". " + AName.Value();
}

void ShowOpenClocking(const TLoginRec& ARec, THomeDisplay& ADisplay) {
  ADisplay.WorkType = NumberAndName(ARec.WorkType, ARec.WorkTypeName_).value_or("");
  if (ARec.CustomerName_.HasValue()) ADisplay.CustomerName = ARec.CustomerName_.Value();
  // Unlike WorkType above, a missing number or name leaves WorkNo as std::nullopt, so the page
  // keeps its earlier text instead of being emptied.
  if (auto workNo = NumberAndName(ARec.WorkNo, ARec.WorkName_)) ADisplay.WorkNo = *workNo;
  if (ARec.WorkStart.HasValue()) {
    ADisplay.StartDate = DateToStr(ARec.WorkStart.Value());
    ADisplay.StartClock = TimeToStr(ARec.WorkStart.Value());
  }
  // Groups belong to work type 1 alone; type 2 shows its description without them.
  const int workType = ARec.WorkType.Value();
  if (workType == 1) {
    ADisplay.MainGroup = NumberAndName(ARec.MainGroup, ARec.MainGroupName_).value_or("");
    ADisplay.Subgroup = NumberAndName(ARec.Subgroup, ARec.SubgroupName_).value_or("");
  }
  if ((workType == 1 || workType == 2) && ARec.SubGroupDescription_.HasValue())
    ADisplay.ToDoDescription = ARec.SubGroupDescription_.Value();
}

}  // namespace

THomeDisplay HomeDisplay(const TOpenLoginRecord& AOpen, const TLoginRec& ALast) {
  THomeDisplay display;
  // Open without an ID is not work in progress: it passes the Unknown test too, and ALast then
  // decides between WorkEnded and NoWork.
  if (AOpen.State == TOpenLoginState::Open && AOpen.LoginRec.ID.HasValue()) {
    display.State = THomeState::WorkInProgress;
    display.WorkerGreenVisible = true;
    display.InfoScreenVisible = true;
    display.ClockStartVisible = true;
    display.Buttons = {std::string(kEndWorkText), true, true};
    ShowOpenClocking(AOpen.LoginRec, display);
  } else if (AOpen.State == TOpenLoginState::Unknown) {
    // Starting new work now could clock twice: start waits for a refresh (the icons) that
    // reaches the server.
    display.State = THomeState::Unknown;
    display.InfoScreenVisible = true;
    display.ClockStartVisible = false;
    display.WorkNo = std::string(kNoServerText);
    display.Buttons = {std::string(kStartWorkText), false, false};
  } else if (ALast.WorkEnd.HasValue()) {
    display.State = THomeState::WorkEnded;
    display.WorkType = std::string(kWorkEndedText);
    // ClockStartVisible is left unset here, so the start clock stays as the previous state had it,
    // next to the end clock.
    display.ClockEndVisible = true;
    display.EndClock = TimeToStr(ALast.WorkEnd.Value());
    display.EndDate = DateToStr(ALast.WorkEnd.Value());
    display.Buttons = {std::string(kStartWorkText), false, false};
    display.StartHomeScreenTimer = true;
  } else {
    display.State = THomeState::NoWork;
    display.WorkerRedVisible = true;
    display.ClockStartVisible = false;
    display.WorkNo = std::string(kNoWorkText);
    display.Buttons = {std::string(kStartWorkText), true, false};
    // NoWork is the one state that sets the commit button's caption; the others leave it alone.
    display.CommitButtonText = std::string(kStartWorkText);
  }
  return display;
}

}  // namespace tidora
