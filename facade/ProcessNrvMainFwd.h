#pragma once
// The facade's interface by name alone, for the application headers that only hold it or pass
// it on: a change of the facade's header then rebuilds the application's sources that call it,
// not the window.

#include <memory>

namespace tidora {

class INrvProcessMain;
using INrvProcessMainPtr = std::shared_ptr<INrvProcessMain>;

}  // namespace tidora
