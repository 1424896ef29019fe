#pragma once
// The geometry vocabulary in one include.

#include "platform/geometry/affine_transform.hpp"
#include "platform/geometry/edge_insets.hpp"
#include "platform/geometry/index_path.hpp"
#include "platform/geometry/point.hpp"
#include "platform/geometry/rect.hpp"
#include "platform/geometry/rounding.hpp"
#include "platform/geometry/size.hpp"
