// Lookup windows with scripted answers: they record what the request handed them and close at once.
#pragma once

#include "lookup/VentanaConsulta.h"

#include <functional>
#include <memory>
#include <vector>

// What the list window saw and how it answers; shared with the test that registered it.
struct GuionLista {
    std::vector<rp::lookup::PropiedadesLista> vistas;  // properties at each modal display
    std::vector<std::vector<rp::lookup::OpcionSelector>> selectores;
    int cargas = 0;
    int desmarcadas = 0;
    // Runs at the modal display, on the window's properties (sets the results).
    std::function<void(rp::lookup::PropiedadesLista&)> responder;
};

class VentanaListaGuionada : public rp::lookup::VentanaLista {
public:
    explicit VentanaListaGuionada(GuionLista& g) : g_(g) {}
    void Cargar() override { ++g_.cargas; }
    void DesmarcarTodas() override { ++g_.desmarcadas; }
    void PrepararSelector(const QString& titulo, const std::vector<rp::lookup::OpcionSelector>& opciones,
                          bool conChecks) override {
        CampoDevuelto = titulo;
        CheckBoxes = conChecks;
        g_.selectores.push_back(opciones);
    }
    void MostrarModal() override {
        g_.vistas.push_back(*this);
        if (g_.responder) g_.responder(*this);
    }

private:
    GuionLista& g_;
};

struct GuionArbol {
    std::vector<rp::lookup::PropiedadesArbol> vistas;
    std::function<void(rp::lookup::PropiedadesArbol&)> responder;
};

class VentanaArbolGuionada : public rp::lookup::VentanaArbol {
public:
    explicit VentanaArbolGuionada(GuionArbol& g) : g_(g) {}
    void MostrarModal() override {
        g_.vistas.push_back(*this);
        if (g_.responder) g_.responder(*this);
    }

private:
    GuionArbol& g_;
};

inline void registrarGuiones(GuionLista& lista, GuionArbol& arbol) {
    rp::lookup::RegistrarVentanasConsulta({[&lista] { return std::make_unique<VentanaListaGuionada>(lista); },
                                           [&arbol] { return std::make_unique<VentanaArbolGuionada>(arbol); }});
}
