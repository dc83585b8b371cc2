// Text, number, date and window-state helpers shared by every part of the program.
#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QObject;

namespace rp {

class Utiles {
public:
    static Utiles& instancia();

    // Regional convention for numbers typed or stored as text (docs/REGIONAL.md).
    QChar SeparadorDecimal = QLatin1Char(',');
    QChar SeparadorMiles = QLatin1Char('.');
    // Key of the reversible encoding of stored credentials.
    QString ClaveCodificacion = QStringLiteral("Zv0rk!Mar-Orvessa");
    // File where window geometry is kept; empty: the per-user configuration folder.
    QString ArchivoVentanas;

    // The folder with one trailing "/" ("\" is accepted and written as "/"); empty stays empty.
    QString ConSeparador(const QString& carpeta) const;

    // Reversible encoding for credentials kept on disk: hexadecimal text with a check digit pair.
    QString Codificar(const QString& texto) const;
    // Inverse of Codificar; a text that is not in encoded form comes back unchanged.
    QString Decodificar(const QString& texto) const;

    // Every occurrence of `buscar` replaced (exact letter case); an empty `buscar` changes nothing.
    QString Reemplazar(const QString& texto, const QString& buscar, const QString& nuevo = {}) const;
    QString ReemplazarTexto(const QString& texto, const QString& buscar, const QString& nuevo) const;
    // Table name `vieja` replaced by `nueva` where it stands as a whole name, ignoring letter case.
    QString CambiarTabla(const QString& sql, const QString& vieja, const QString& nueva) const;
    // At most n characters.
    QString Recortar(const QString& texto, int n) const;
    // Trimmed text right-aligned and blank-padded to n; without a width (n <= 0) the text as given.
    // A text longer than n is kept whole.
    QString AlinearCodigo(const QString& texto, int n = 0) const;
    // A value as text: empty for empty or null; numbers with the regional decimal separator;
    // dates as dd/mm/yyyy.
    QString ATexto(const QVariant& valor) const;
    // Number of a typed amount ("1.234,50" -> 1234.5), rounded to four decimals; 0 when not a number.
    double TextoAMoneda(const QString& texto) const;
    // Number of a text under the same rules, without rounding; 0 when not a number.
    double TextoANumero(const QString& texto) const;
    // Parses like TextoANumero and says whether the text was a number.
    double TextoANumero(const QString& texto, bool* ok) const;
    // Count of blank-separated words.
    int ContarPalabras(const QString& texto) const;
    // Date text (day/month/year) -> the report formula's date literal "Date(yyyy,mm,dd)".
    QString FechaFormula(const QString& fecha) const;
    // The text is one of the list, ignoring letter case.
    bool EnLista(const QString& texto, const QStringList& lista) const;

    // ---- window helpers (QtCore side; the window layer installs what needs widgets) ----
    // The control belongs to a control array: it carries the dynamic property "indice".
    bool EsControlDeDatos(const QObject* control) const;
    static constexpr const char* kPropiedadIndice = "indice";
    // Called at window load; runs the hook the window layer installed, if any.
    void PrepararVentana(QObject* ventana, bool opcion = false) const;
    std::function<void(QObject*, bool)> PreparadorVentana;
    // Kept window geometry (property "geometry"), under `clave` or else the object's name.
    void RestaurarVentana(QObject* ventana, const QString& clave = {}) const;
    void GuardarVentana(QObject* ventana, const QString& clave = {}) const;
    // Calendar through the operator port: the chosen date as dd/mm/yyyy, empty when cancelled.
    QString Calendario(const QDate& inicial = {}) const;
    // Error box through the operator port: 4 retry, 5 go on, anything else give up.
    int CuadroError(long numero, const QString& descripcion, const QString& fuente = {}) const;
};

}  // namespace rp
