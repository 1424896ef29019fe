#pragma once
// The geometry vocabulary in one include.

#include "platform/ui/geometry/affine_transform.hpp"
#include "platform/ui/geometry/edge_insets.hpp"
#include "platform/ui/geometry/index_path.hpp"
#include "platform/ui/geometry/point.hpp"
#include "platform/ui/geometry/rect.hpp"
#include "platform/ui/geometry/rounding.hpp"
#include "platform/ui/geometry/size.hpp"
