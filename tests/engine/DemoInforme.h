// Helpers of the engine tests: demo databases made by the generator, PDF text, SQL sums.
#pragma once

#include "db/Backend.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace demoinforme {

// The SQLite demo database "DEMO" (small), generated once per test run in a scratch data folder
// that the data layer is pointed at. Empty text when the generator could not run (test fails).
QString sqliteDemo();
// A PostgreSQL demo database made for these tests; nullopt without a server. Returns its ODBC text.
std::optional<QString> postgresDemo();
// A backend on the same databases, for the independent checks.
std::unique_ptr<rp::db::Backend> backendSqlite();
std::unique_ptr<rp::db::Backend> backendPostgres(const QString& odbc);

// Text of a PDF as pdftotext -layout gives it.
QString textoPdf(const QString& archivo);
// The rows of a query, each row's values written as texts.
std::vector<QStringList> filas(rp::db::Backend& b, const QString& sql);
// The amounts printed on the lines that contain a label ("1.234,50"), in page order.
std::vector<QStringList> importesEnLineas(const QString& texto, const QString& etiqueta);
// A number as the report writes it with two decimals.
QString importe(double v);

}  // namespace demoinforme
