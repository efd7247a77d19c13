#include "server/ProcessBase.h"

#include "common/Logger.h"

namespace tidora {

TProcessNrvBase::TProcessNrvBase(TApiNorvaneRestConnector& ARestConnector,
                                 const TClientAccesToken& AToken)
    : FAccesToken(AToken), FRestConnector(&ARestConnector), FLogger(TLoggerFactory().GetLogger()) {}

}  // namespace tidora
