// The reflection system in one include: every kind of interface, and the text conversions of whole values.
#pragma once

#include "foundation/refl_container.h"
#include "foundation/refl_enum.h"
#include "foundation/refl_interface.h"
#include "foundation/refl_polymorphic.h"
#include "foundation/refl_scalar.h"
#include "foundation/refl_string.h"
#include "foundation/refl_struct.h"
#include "foundation/refl_text.h"
