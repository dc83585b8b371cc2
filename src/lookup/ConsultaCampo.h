// The lookup behind each filter field of the report window, chosen by the field's Tag.
#pragma once

#include <QString>
#include <optional>

namespace rp::lookup {

// Runs the lookup the Tag names (list, family tree, or the table's descriptor lookup) and returns the
// text to write into the field, or nothing when the operator chose nothing. Suppliers keep the code as
// stored; every other code comes back trimmed.
std::optional<QString> ConsultarCampoTabla(const QString& tag);

}  // namespace rp::lookup
