#pragma once
// The file logger and the process-wide logger reference.

#include <memory>

#include "common/Logging.h"

namespace tidora {

class ILoggerFactory {
 public:
  virtual ~ILoggerFactory() = default;
  // The process-wide logger, made from the settings on the first call.
  virtual ILoggerPtr GetLogger() = 0;
};

class TLoggerFactory final : public ILoggerFactory {
 public:
  ILoggerPtr GetLogger() override;
};

// Replaces the process-wide logger (tests install a recording one); nullptr forgets it, so the
// next GetLogger makes a new one from the settings.
void SetProcessLogger(ILoggerPtr ALogger);

}  // namespace tidora
