// A lookup statement run alone through the session: the figure the lookup windows' timings compare with.
#pragma once

#include "db/DB_Dll.h"

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <vector>

namespace bench {

struct MedidaConsulta {
    double medianaMs = 0;  // open, read every row and every field, close
    long filas = 0;
    bool error = false;
};

// Runs the T-SQL text `repeticiones` times on the main session (adapted to its engine, as a window's
// query is) and gives the median time.
inline MedidaConsulta medirConsultaSola(const QString& sql, int repeticiones = 7) {
    MedidaConsulta m;
    std::vector<double> tiempos;
    auto& s = rp::db::DB_Dll::principal();
    for (int i = 0; i < repeticiones; ++i) {
        QElapsedTimer t;
        t.start();
        rp::db::Recordset rs;
        QString texto = sql;
        s.AbrirRecordset(texto, rs, nullptr, rp::db::adOpenForwardOnly, rp::db::adLockReadOnly,
                         rp::db::adCmdUnspecified, true);
        if (rs.State() == 0) {
            m.error = true;
            return m;
        }
        long n = 0;
        for (; !rs.EOF_(); rs.MoveNext(), ++n)
            for (int c = 0; c < rs.fieldCount(); ++c) (void)rs.Fields(c);
        rs.Close();
        tiempos.push_back(t.nsecsElapsed() / 1e6);
        m.filas = n;
    }
    std::sort(tiempos.begin(), tiempos.end());
    m.medianaMs = tiempos[tiempos.size() / 2];
    return m;
}

}  // namespace bench
