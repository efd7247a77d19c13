#include "app/ClockingPress.h"

namespace tidora {

std::optional<TDateTime> TClockingPress::SwitchStart() const {
  if (!FSwitching) return std::nullopt;
  return IncSecond(FLoginTime);
}

void TClockingPress::ChoiceUnfinished() {
  FStage = TPressStage::Idle;
}

void TClockingPress::ChoiceFinished() {
  FStage = TPressStage::Ready;
}

TPressAction TClockingPress::StartPressed(bool AOpen) {
  FPostFailed = false;
  if (AOpen) {
    // An end whose post failed keeps the time of its first press.
    if (FStage != TPressStage::EndPending) FStage = TPressStage::Ready;
    return {TPressDo::EndWork};
  }
  // Whether work is open is not known: a start now could open a second clocking.
  if (FReading == TOpenLoginState::Unknown) return {TPressDo::Refuse};
  return {TPressDo::Choose};
}

TPressAction TClockingPress::SwitchPressed(TDateTime ANow, bool AOpen) {
  FPostFailed = false;
  if (!AOpen) return {};
  // The switch would give the end that waits the switch moment: it keeps its first time for
  // the start button, as it does against a remark.
  if (FStage == TPressStage::EndPending) return {TPressDo::RefuseEndPending};
  FLoginTime = ANow;
  FSwitching = true;
  FStage = TPressStage::Idle;
  return {TPressDo::Switch, ANow};
}

TPressAction TClockingPress::CommitPressed(TDateTime ANow, bool AEnds) {
  FPostFailed = false;
  // Nothing waits for this press: a second tap after a stored one, or the commit page of a
  // selection that the home page's reading has replaced since.
  if (FStage == TPressStage::Idle) return {TPressDo::Refuse};
  const bool stamps = FStage == TPressStage::Ready;
  FStage = AEnds ? TPressStage::EndPending : TPressStage::StartPending;
  if (!stamps) return {TPressDo::PostAsIs, FStamp};
  // On a switch the ended clocking carries the switch moment and the new one starts a second
  // later, however long the choice took.
  FStamp = FSwitching ? FLoginTime : ANow;
  if (AEnds) return {TPressDo::StampEnd, FStamp};
  if (FSwitching) FStamp = IncSecond(FStamp);
  return {TPressDo::StampStart, FStamp};
}

TPressAction TClockingPress::RemarkPressed(bool AOpen) {
  FPostFailed = false;
  if (!AOpen) return {};
  // The post would carry the pending end and close the work at the failed press's time.
  if (FStage == TPressStage::EndPending) return {TPressDo::RefuseEndPending};
  return {TPressDo::Post};
}

void TClockingPress::CommitStored() {
  FStage = TPressStage::Idle;
  FLoginTime = FStamp;
  FSwitching = false;
}

void TClockingPress::RemarkStored() {
  FStage = TPressStage::Idle;
}

void TClockingPress::PostNotStored() {
  FPostFailed = true;
}

void TClockingPress::HomeReading() {
  FSwitching = false;
  FStage = TPressStage::Idle;
  FReading = TOpenLoginState::Unknown;
}

void TClockingPress::HomeRead(TOpenLoginState AState) {
  FReading = AState;
}

}  // namespace tidora
