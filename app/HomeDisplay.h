#pragma once
// What the home page shows, worked out from the reading of the open clocking and the clocking
// posted last, so that every state of the page can be checked without a display; the window
// only applies it. A field left empty (std::nullopt) is a control the state leaves as it is:
// the page keeps what an earlier state put there.

#include <optional>
#include <string>

#include "app/ProcessLogin.h"
#include "entity/Logins.h"

namespace tidora {

enum class THomeState {
  WorkInProgress,  // an open clocking with an ID
  Unknown,         // whether work is open is not known
  WorkEnded,       // no open clocking, and the clocking posted last has its end
  NoWork,          // neither
};

// The start-button frame: the start button's caption and whether it takes a tap, and whether
// the extra-menu button shows.
struct THomeButtons {
  std::string StartText;
  bool StartEnabled = false;
  bool ExtraVisible = false;
  friend bool operator==(const THomeButtons&, const THomeButtons&) = default;
};

struct THomeDisplay {
  THomeState State = THomeState::NoWork;

  // Emptied at every refresh; a state sets what it has.
  std::string WorkType;
  std::string CustomerName;
  std::string MainGroup;
  std::string Subgroup;
  std::string ToDoDescription;
  // Set only by the states that name them.
  std::optional<std::string> WorkNo;
  std::optional<std::string> StartDate;
  std::optional<std::string> StartClock;
  std::optional<std::string> EndDate;
  std::optional<std::string> EndClock;

  bool WorkerGreenVisible = false;
  bool WorkerRedVisible = false;
  std::optional<bool> InfoScreenVisible;
  std::optional<bool> ClockStartVisible;
  bool ClockEndVisible = false;

  THomeButtons Buttons;
  std::optional<std::string> CommitButtonText;
  // The work-ended view lasts until the start-screen timer (which also enables start again).
  bool StartHomeScreenTimer = false;

  friend bool operator==(const THomeDisplay&, const THomeDisplay&) = default;
};

// ALast counts only while no clocking is open: its end selects the work-ended view.
THomeDisplay HomeDisplay(const TOpenLoginRecord& AOpen, const TLoginRec& ALast);

}  // namespace tidora
