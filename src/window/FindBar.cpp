// The find bar CoolBar1 and the search.
#include "window/Unit1.h"

namespace discat {

void Tmainform::BuildFindBar() {
  CoolBar1 = std::make_unique<toolkit::BandBar>(guard_, form_.get(), "Find");
  form_->AddTopBar(CoolBar1->Widget());
  ToolBar1 = std::make_unique<toolkit::ToolBar>(guard_, CoolBar1->Inner(), "Find tools");
  ToolButton4 = std::make_unique<toolkit::ToolButton>(guard_, *ToolBar1, "Find next", 50, 21);
  CoolBar1->AddBand("", *ToolBar1, 21);
}

void Tmainform::Find1Click() {}
void Tmainform::ToolButton1Click() {}
void Tmainform::ToolButton2Click() {}
void Tmainform::ToolButton4Click() {}
void Tmainform::Searchagain1Click() {}
void Tmainform::FindFirst() {}
void Tmainform::FindNext() {}
void Tmainform::FormKeyPress(int /*key*/) {}

}  // namespace discat
