// The PLIX reader: elements of a PLIX text (parsePLIX, PLIXRange, Element), their texts as
// CodePointViews, and the elements grouped into lines (Lines) or a flat list (List).
#pragma once

#include "plix/code_point_view.hpp"
#include "plix/element.hpp"
#include "plix/exception.hpp"
#include "plix/lines.hpp"
#include "plix/list.hpp"
#include "plix/range.hpp"
