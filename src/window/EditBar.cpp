// The edit bar CoolBar3: editing, inserting and deleting lines.
#include "window/Unit1.h"

namespace discat {

void Tmainform::BuildEditBar() {
  CoolBar3 = std::make_unique<toolkit::BandBar>(guard_, form_.get(), "Edit line");
  form_->AddTopBar(CoolBar3->Widget());
}

void Tmainform::Loadlist1Click() {}
void Tmainform::Insertline1Click() {}
void Tmainform::Deleteline1Click() {}
void Tmainform::Button3Click() {}
void Tmainform::Button4Click() {}
void Tmainform::InsertLine() {}

}  // namespace discat
