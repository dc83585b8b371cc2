// What of a layout the database can summarise itself: the summaries of groups whose rows are not drawn.
#pragma once

#include "engine/Consulta.h"
#include "engine/Layout.h"

#include <optional>
#include <vector>

namespace rp::engine {

// A summed field and the SQL function that gives its group's figure.
struct ResumenSql {
    QString tabla;
    QString campo;
    const char* funcion;  // "SUM", "MIN" or "MAX"
};

// The summed fields of the layout (named totals, group totals, summary items) when the database can
// give each group's figure so that the engine, adding up those figures as if they were rows, gets
// the same totals: sums of numbers (or untyped fields), minimum and maximum of numbers, one function
// per field. Also no row is drawn on its own (the detail has no height) and there is a group.
// nullopt otherwise (counts, averages, sums of formulas...): the rows then stream one by one.
std::optional<std::vector<ResumenSql>> resumenesAgregables(const Layout& layout, const TiposColumna& tipos);

}  // namespace rp::engine
