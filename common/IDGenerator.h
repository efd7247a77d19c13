#pragma once
// Running numbers for message lists and the like.

#include <cstdint>
#include <memory>
#include <string>

namespace tidora {

class IIDGen {
 public:
  virtual ~IIDGen() = default;
  // The current ID; the generator then moves on by one.
  virtual std::int32_t NextID() = 0;
  // NextID in decimal, "0"-padded at the front to at least MinLen characters (0 or below: none).
  virtual std::string NextIDAsString(std::int8_t MinLen) = 0;
  // Back to the initial ID.
  virtual void Reset() = 0;
};

using IIDGenPtr = std::shared_ptr<IIDGen>;

class TIDGen final : public IIDGen {
 public:
  explicit TIDGen(std::int32_t InitialID);
  std::int32_t NextID() override;
  std::string NextIDAsString(std::int8_t MinLen) override;
  void Reset() override;

 private:
  std::int32_t FID;
  std::int32_t FMaxID;  // -1: no limit; nothing changes it
  std::int32_t FInitialID;
};

IIDGenPtr CreateIDGen(std::int32_t InitialID);

}  // namespace tidora
