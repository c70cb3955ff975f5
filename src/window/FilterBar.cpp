// The filter bar CoolBar2.
#include "window/Unit1.h"

namespace discat {

void Tmainform::BuildFilterBar() {
  CoolBar2 = std::make_unique<toolkit::BandBar>(guard_, form_.get(), "Filters");
  form_->AddTopBar(CoolBar2->Widget());
}

void Tmainform::Setfilters1Click() {}
void Tmainform::Button1Click() {}
void Tmainform::Button2Click() {}
void Tmainform::c_prClick() {}
void Tmainform::c_magClick() {}
void Tmainform::ApplyFilters() {}
void Tmainform::UpdateFilterState() {}

}  // namespace discat
