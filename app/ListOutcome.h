#pragma once
// What a list fetch came to. An empty list and a list the server did not give are different
// facts, and the person at the terminal must see which: the list's filler shows the rows, the
// header alone, or the header and a line saying why there are no rows.

#include <string_view>

#include "app/Texts.h"

namespace tidora {

enum class TListOutcome {
  Filled,       // the server listed rows
  Empty,        // the server answered with success and listed none
  NoServer,     // no server answered: refused, timed out, dropped, or not sent at all
  ServerError,  // a server answered, but not with the list: an HTTP status or a reply code of
                // 300 or more, a reply that cannot be read, a token refused after the new logon
};

constexpr bool IsFailed(TListOutcome AOutcome) {
  return AOutcome == TListOutcome::NoServer || AOutcome == TListOutcome::ServerError;
}

// The line a failed list shows under its header; empty for a list that came.
constexpr std::string_view ListFailureText(TListOutcome AOutcome) {
  switch (AOutcome) {
    case TListOutcome::NoServer:
      return kNoServerText;
    case TListOutcome::ServerError:
      return kServerErrorText;
    case TListOutcome::Filled:
    case TListOutcome::Empty:
      break;
  }
  return {};
}

}  // namespace tidora
