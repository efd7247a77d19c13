#pragma once
// What a clocking post came to. The wire does not say it in one place: the connector's fixed
// 503 reply stands for every transport failure, and a refusal comes as a status or a code.

#include <cstdint>

namespace tidora {

enum class TPostOutcome {
  Stored,
  // Not stored, and known so: the server answered with a status or a reply code of 300 or
  // more (900 once the repeat met it again), or nothing was sent.
  Failed,
  // No usable answer (the connector's fixed 503 reply: refused, timed out, the connection
  // dropped, the reply lost): the server may have stored it.
  Unknown,
};

struct TPostResult {
  TPostOutcome Outcome = TPostOutcome::Unknown;
  std::int32_t ResponseCode = 0;  // the reply's code; 0 when the reply carried none
  bool Stored() const { return Outcome == TPostOutcome::Stored; }
  explicit operator bool() const { return Stored(); }
};

}  // namespace tidora
