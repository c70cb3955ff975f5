// The order in which Tab moves the keyboard focus through a group of controls.
#pragma once

#include <initializer_list>

#include "toolkit/Controls.h"

namespace discat::toolkit {

// Tab moves from each control to the next one in the list, Shift+Tab back.
void SetTabOrder(std::initializer_list<const Control*> controls);

}  // namespace discat::toolkit
