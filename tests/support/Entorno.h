// Environment variables a test sets for its own duration only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace prueba {

// Sets (or, with unset(), removes) a variable and puts back what the process had before, set or not.
class VariableEntorno {
public:
    // Only remembers the variable; the test may change it (cambiar(), qputenv) and it comes back.
    explicit VariableEntorno(const char* nombre) : nombre_(nombre) { guardar(); }
    VariableEntorno(const char* nombre, const QByteArray& valor) : nombre_(nombre) {
        guardar();
        qputenv(nombre_, valor);
    }
    VariableEntorno(const char* nombre, const QString& valor) : VariableEntorno(nombre, valor.toLocal8Bit()) {}
    ~VariableEntorno() {
        if (habia_)
            qputenv(nombre_, anterior_);
        else
            qunsetenv(nombre_);
    }
    VariableEntorno(const VariableEntorno&) = delete;
    VariableEntorno& operator=(const VariableEntorno&) = delete;

    void cambiar(const QByteArray& valor) { qputenv(nombre_, valor); }
    void cambiar(const QString& valor) { qputenv(nombre_, valor.toLocal8Bit()); }

private:
    void guardar() {
        habia_ = qEnvironmentVariableIsSet(nombre_);
        anterior_ = qgetenv(nombre_);
    }
    const char* nombre_;
    bool habia_ = false;
    QByteArray anterior_;
};

}  // namespace prueba
