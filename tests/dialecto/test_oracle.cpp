// The Oracle rewriter.
#include "TextoLegible.h"
#include "db/Dialecto.h"

#include <gtest/gtest.h>

using rp::db::dialecto::oracleDicc;

namespace {

// The provider in this connection text marks it as Oracle. The second test passes a SQL Server
// provider and expects every input back untouched, so the rewrite depends on this text.
const QString kOracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=DB;User Id=U;Password=P;");

struct Caso {
    const char* entrada;
    const char* esperado;
};

// TOP n is removed and a ROWNUM limit goes in its place. With a WHERE, "AND ROWNUM <= n" is
// inserted before ORDER BY. Without one, "WHERE ROWNUM <= n" is appended or placed before GROUP
// BY: "SELECT TOP 5 A FROM T" becomes "SELECT  A FROM T  WHERE ROWNUM <= 5  ". Quoted valid dates
// become TO_DATE with a four-digit year ('5/1/23' becomes '05/01/2023'), while an impossible date
// like 31/02 stays as text. Comparisons with = '' become IS NULL, but <> '' and SET B = '' do not.
const Caso kCasos[] = {
    {"len", "LENGTH"},
    {"Len", "LENGTH"},
    {"CODIGO", "CODIGO"},
    {"", ""},
    {"SELECT TOP 10 * FROM T WHERE X = 1 ORDER BY Y", "SELECT  * FROM T WHERE X = 1    AND ROWNUM <= 10  ORDER BY Y"},
    {"SELECT TOP 5 A FROM T", "SELECT  A FROM T  WHERE ROWNUM <= 5  "},
    {"select top 3 A, COUNT(*) FROM T GROUP BY A", "select  A, COUNT(*) FROM T    WHERE ROWNUM <= 3  GROUP BY A "},
    // a word ending in "top" followed by a blank also counts
    {"SELECT stop FROM T", "SELECT s T  WHERE ROWNUM <= FROM  "},
    // nothing after the count
    {"SELECT TOP 5", "SELECT    WHERE ROWNUM <= 5  "},
    {"SELECT * FROM T WHERE F = '25/12/2023'", "SELECT * FROM T WHERE F = TO_DATE('25/12/2023','DD/MM/YYYY')"},
    {"SELECT * FROM T WHERE F = '5/1/23' OR G = '5/1/23'",
     "SELECT * FROM T WHERE F = TO_DATE('05/01/2023','DD/MM/YYYY') OR G = TO_DATE('05/01/2023','DD/MM/YYYY')"},
    {"SELECT * FROM T WHERE F = TO_DATE('25/12/2023','DD/MM/YYYY')",
     "SELECT * FROM T WHERE F = TO_DATE('25/12/2023','DD/MM/YYYY')"},
    {"SELECT * FROM T WHERE F = '31/02/2023' AND N = 'abc'", "SELECT * FROM T WHERE F = '31/02/2023' AND N = 'abc'"},
    // odd apostrophes: a doubled one stays in its literal, an unclosed literal is left alone
    {"SELECT * FROM T WHERE N = 'O''Brien' AND F = '01/02/2024'",
     "SELECT * FROM T WHERE N = 'O''Brien' AND F = TO_DATE('01/02/2024','DD/MM/YYYY')"},
    {"SELECT * FROM T WHERE F = '01/02/2024' AND N = '01/03/2024", "SELECT * FROM T WHERE F = TO_DATE('01/02/2024','DD/MM/YYYY') AND N = '01/03/2024"},
    {"SELECT CONVERT(NVARCHAR, FECHA, 103) FROM T", "SELECT TO_CHAR( FECHA, 'DD/MM/YYYY') FROM T"},
    {"SELECT CONVERT(INT, X), 103 FROM T", "SELECT TO_NUMBER( X), 103 FROM T"},
    {"SELECT A FROM T WHERE LEN(A) > 1 AND X = LEN (B)", "SELECT A FROM T WHERE LENGTH(A) > 1 AND X = LENGTH(B)"},
    {"SELECT [relative] FROM T", "SELECT \"relative\" FROM T"},
    {"SELECT Charindex('a', B) FROM T", "SELECT InStr('a', B) FROM T"},
    {"SELECT A FROM T WHERE B = '' AND C='' AND D <> ''", "SELECT A FROM T WHERE B  IS NULL  AND C IS NULL  AND D <> ''"},
    {"UPDATE T SET B = '' WHERE C = ''", "UPDATE T SET B = '' WHERE C  IS NULL "},
    {"SELECT SUBSTRING(A,1,1), ISNULL(B,0) FROM T", "SELECT SUBSTR(A,1,1), NVL(B,0) FROM T"},
    // operator text inside literals reaches the database as typed
    {"SELECT A FROM T WHERE D LIKE '%laptop %' AND E = '[x] a='''",
     "SELECT A FROM T WHERE D LIKE '%laptop %' AND E = '[x] a='''"},
};

}  // namespace

// The exact spacing is part of the expectation, so any change to the blanks the rewriter inserts
// shows up here.
TEST(Oracle, CasosDelReescritor) {
    for (const Caso& c : kCasos)
        EXPECT_EQ(oracleDicc(QString::fromUtf8(c.entrada), kOracle), QString::fromUtf8(c.esperado)) << c.entrada;
}

// The same inputs, including the lone "len", must pass through unchanged when the connection is
// not Oracle.
TEST(Oracle, SinOracleElTextoNoCambia) {
    for (const Caso& c : kCasos)
        EXPECT_EQ(oracleDicc(QString::fromUtf8(c.entrada), QStringLiteral("PROVIDER=SQLOLEDB;Server=S;Database =D;UId=U;Pwd=P;")),
                  QString::fromUtf8(c.entrada));
}
