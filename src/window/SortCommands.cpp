// The "Sort by" commands.
#include "window/Unit1.h"

namespace discat {

void Tmainform::Name1Click() {}
void Tmainform::Group1Click() {}
void Tmainform::DiskID1Click() {}

}  // namespace discat
