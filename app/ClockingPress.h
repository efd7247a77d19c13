#pragma once
// The clocking press: what a tap on the start, commit, switch or remark button does to the
// clocking being built, decided from what happened before it. The data module tells it each
// event and does the action it answers; the rules that make a press post exactly the times
// the employee pressed, and never a second clocking, are all here and can be checked without
// a server.

#include <optional>

#include "app/ProcessLogin.h"
#include "common/DateTime.h"

namespace tidora {

enum class TPressStage {
  Idle,          // nothing waits for a commit: no whole choice, or the last press was stored
  Ready,         // a whole choice, or the end of the open clocking, waits for its press
  StartPending,  // a start whose post was not stored: the next press posts its time again
  EndPending,    // an end whose post was not stored: only the start button posts it again
};

struct TPressState {
  TPressStage Stage = TPressStage::Idle;
  // A switch has ended the open clocking at its moment, and the next clocking is being chosen.
  bool Switching = false;
  friend bool operator==(const TPressState&, const TPressState&) = default;
};

enum class TPressDo {
  Nothing,           // nothing to send
  Refuse,            // nothing sent and no page: the press would post what nobody chose
  RefuseEndPending,  // nothing sent: the end that waits would go out with it (kEndPendingText)
  EndWork,           // commit the end of the open clocking
  Choose,            // offer the preset or the selection pages
  Switch,            // end the open clocking at Stamp into the cache and choose the next
  StampEnd,          // the clocking ends at Stamp; post it
  StampStart,        // the clocking starts at Stamp; post it
  PostAsIs,          // post the clocking with the time its first press stamped (Stamp)
  Post,              // post the remark
};

struct TPressAction {
  TPressDo Do = TPressDo::Nothing;
  std::optional<TDateTime> Stamp = std::nullopt;
  friend bool operator==(const TPressAction&, const TPressAction&) = default;
};

class TClockingPress {
 public:
  TPressState State() const { return {FStage, FSwitching}; }
  // The last tap of the start, commit, switch or remark button posted something that was not
  // stored.
  bool PostFailed() const { return FPostFailed; }
  bool EndPending() const { return FStage == TPressStage::EndPending; }
  // What the last reading of the open clocking found; Unknown before the first and while one
  // is under way.
  TOpenLoginState Reading() const { return FReading; }
  // The switch moment, or the time of the last press that was stored.
  TDateTime LoginTime() const { return FLoginTime; }
  // During a switch, the start the next clocking gets: the second after the switch moment,
  // however long the choice takes.
  std::optional<TDateTime> SwitchStart() const;

  // ---- events: each moves the state; the taps answer what the data module does next ---------

  // A pick that leaves the choice unfinished: a work type, a work with groups to pick, a main
  // group, the main groups loaded again. A commit now has nothing to post.
  void ChoiceUnfinished();
  // A pick that finishes the choice (a work without groups, a sub group), or a valid preset.
  // A new choice is stamped by its own press, also after a press that was not stored.
  void ChoiceFinished();
  // The start button, on the open clocking (AOpen) or with none.
  TPressAction StartPressed(bool AOpen);
  // The switch entry of the extra menu, at ANow, on the open clocking (AOpen) or with none.
  TPressAction SwitchPressed(TDateTime ANow, bool AOpen);
  // The commit, at ANow, of the end of the open clocking (AEnds) or of a start. Pending from
  // here: a post that throws leaves it as a post that was not stored.
  TPressAction CommitPressed(TDateTime ANow, bool AEnds);
  // The remark's save button, on the open clocking (AOpen) or with none.
  TPressAction RemarkPressed(bool AOpen);
  void CommitStored();
  void RemarkStored();
  // The post of a commit or a remark was not stored, or may have been: the commit stays
  // pending with its times.
  void PostNotStored();
  // The home page reads the open clocking: whatever was pending goes (the data module drops
  // the switch's cache), and the reading is Unknown until HomeRead.
  void HomeReading();
  void HomeRead(TOpenLoginState AState);

 private:
  TPressStage FStage = TPressStage::Idle;
  bool FSwitching = false;
  bool FPostFailed = false;
  TOpenLoginState FReading = TOpenLoginState::Unknown;
  TDateTime FLoginTime;
  TDateTime FStamp;  // what the pending press stamped
};

}  // namespace tidora
