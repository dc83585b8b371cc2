// Filling the origin business-unit list from the database.
#include "report/CargarUnidades.h"

#include "db/DB_Dll.h"
#include "db/Reintento.h"
#include "platform/Utiles.h"

namespace rp::report {

// Appends one unchecked item per business unit, ordered by CODIGO; the list is not cleared first,
// so calling this twice duplicates every unit.
void CargarUnidades(EstadoOrvessa& estado)
{
    auto& sesion = db::DB_Dll::principal();
    const auto& u = Utiles::instancia();
    db::Recordset rs;
    QString sql = QStringLiteral("SELECT * FROM V_TA_UNIDADNEGOCIO ORDER BY CODIGO");
    db::ejecutarPasosSilencioso({
        [&] { sesion.AbrirRecordset(sql, rs); },
        [&] {
            // Each row becomes the code aligned to 4 characters, then "    -    ", then the
            // description; MarcarUnidades later finds units by comparing those first four
            // characters.
            for (; !rs.EOF_(); rs.MoveNext())
                estado.LstUNeg.push_back({u.AlinearCodigo(u.ATexto(rs.Fields(QStringLiteral("Codigo"))), 4) +
                                              QStringLiteral("    -    ") +
                                              u.ATexto(rs.Fields(QStringLiteral("Descripcion"))),
                                          false});
        },
        [&] { sesion.CierraRecordset(rs); },
    });
}

}  // namespace rp::report
