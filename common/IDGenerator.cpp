#include "common/IDGenerator.h"

namespace tidora {

TIDGen::TIDGen(std::int32_t InitialID) : FID(InitialID), FMaxID(-1), FInitialID(InitialID) {}

std::int32_t TIDGen::NextID() {
  const std::int32_t result = FID;
  if (FMaxID > 0 && result >= FMaxID) {
    FID = 0;
  } else {
    // Past the top of the range the count wraps as a 32-bit counter would, never overflows.
    FID = static_cast<std::int32_t>(static_cast<std::uint32_t>(result) + 1u);
  }
  return result;
}

std::string TIDGen::NextIDAsString(std::int8_t MinLen) {
  std::string text = std::to_string(NextID());
  if (MinLen > 0 && text.size() < static_cast<std::size_t>(MinLen)) {
    text.insert(0, static_cast<std::size_t>(MinLen) - text.size(), '0');
  }
  return text;
}

void TIDGen::Reset() {
  FID = FInitialID;
}

IIDGenPtr CreateIDGen(std::int32_t InitialID) {
  return std::make_shared<TIDGen>(InitialID);
}

}  // namespace tidora
