// The connection dialog "Control de Acceso": boxes, platform list, registered connections.
#include "access/ventana/frmAcceso.h"

#include "platform/Utiles.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace rp::access {

namespace {

// Creates a named line edit owned by padre, with the help text as its tooltip.
QLineEdit* caja(QWidget* padre, const char* nombre, const QString& ayuda) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(QLatin1String(nombre));
    c->setToolTip(ayuda);
    return c;
}

// Labels share one object name and are told apart by the index stored under
// Utiles::kPropiedadIndice.
QLabel* etiqueta(QWidget* padre, const QString& texto, int indice) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QStringLiteral("Label1"));
    l->setProperty(Utiles::kPropiedadIndice, indice);
    return l;
}

// Colour of a placeholder left in a box (green, as the suite's colour 2).
const QColor kColorMarca(0x00, 0x80, 0x00);

}  // namespace

// estado_ is built before the widgets, so its folder and default port are ready when the port box
// is filled.
frmAcceso::frmAcceso(QWidget* parent, const QString& carpeta) : QDialog(parent), estado_(carpeta) {
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    setModal(true);

    TxtServidor = caja(this, "TxtServidor", QStringLiteral("ingrese el nombre del servidor e instancia"));
    TxtDbName = caja(this, "TxtDbName", QStringLiteral("ingrese el nombre de la base de datos"));
    TxtUserId = caja(this, "TxtUserId", QStringLiteral("Ingrese el nombre de usuario"));
    TxtUserPassword = caja(this, "TxtUserPassword", QStringLiteral("Ingrese la contraseña"));
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtPuerto = caja(this, "TxtPuerto", QStringLiteral("Ingrese el Puerto "));
    TxtPuerto->setText(estado_.TxtPuerto);
    TxtPuerto->setMaximumWidth(80);
    CboPlataformaDB = new QComboBox(this);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    CboPlataformaDB->addItems(Plataformas());
    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    bcAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    bcAceptar->setObjectName(QStringLiteral("bcAceptar"));
    // Aceptar is the default button; the two list buttons turn off auto-default so Enter does not
    // press them.
    bcAceptar->setDefault(true);
    bcCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bcCancelar->setObjectName(QStringLiteral("bcCancelar"));
    CmdRegistrar = new QPushButton(QStringLiteral("Registrar"), this);
    CmdRegistrar->setObjectName(QStringLiteral("CmdRegistrar"));
    CmdRegistrar->setAutoDefault(false);
    CmdLineaComando = new QPushButton(QStringLiteral("Crear Acceso Directo"), this);
    CmdLineaComando->setObjectName(QStringLiteral("CmdLineaComando"));
    CmdLineaComando->setAutoDefault(false);

    auto* datosBox = new QGroupBox(this);
    auto* formulario = new QFormLayout(datosBox);
    formulario->addRow(etiqueta(this, QStringLiteral("Complete los datos de conexion"), 0));
    formulario->addRow(QStringLiteral("&Plataforma:"), CboPlataformaDB);
    formulario->addRow(QStringLiteral("Se&rvidor:"), TxtServidor);
    formulario->addRow(QStringLiteral("P&uerto:"), TxtPuerto);
    formulario->addRow(QStringLiteral("&Base de datos:"), TxtDbName);
    formulario->addRow(QStringLiteral("U&suario:"), TxtUserId);
    formulario->addRow(QStringLiteral("&Contraseña:"), TxtUserPassword);

    auto* basesBox = new QVBoxLayout;
    basesBox->addWidget(etiqueta(this, QStringLiteral("Conexiones registradas"), 1));
    basesBox->addWidget(lstBases, 1);
    auto* basesBotones = new QHBoxLayout;
    basesBotones->addWidget(CmdRegistrar);
    basesBotones->addWidget(CmdLineaComando);
    basesBox->addLayout(basesBotones);

    auto* cuerpo = new QHBoxLayout;
    cuerpo->addWidget(datosBox, 3);
    cuerpo->addLayout(basesBox, 2);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(bcAceptar);
    botones->addWidget(bcCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(cuerpo, 1);
    todo->addLayout(botones);
    resize(680, 300);

    // Editing the database, server or password box rechecks its placeholder; the user box is
    // checked on focus instead, through the event filter.
    for (QLineEdit* c : {TxtDbName, TxtServidor, TxtUserPassword})
        connect(c, &QLineEdit::textChanged, this, [this, c] { MensajeInicial(c); });
    TxtUserId->installEventFilter(this);
    // Row changes and single clicks both pick the connection; a double click also accepts the
    // dialog.
    connect(lstBases, &QListWidget::currentRowChanged, this, [this] { elegir(); });
    connect(lstBases, &QListWidget::itemClicked, this, [this] { elegir(); });
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] {
        elegir();
        bcAceptar->click();
    });
    connect(CboPlataformaDB, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The port box follows the platform while it holds the other one's usual port.
        if (i == db::PlataformaPostgreSql && TxtPuerto->text().trimmed() == QLatin1String("1433"))
            TxtPuerto->setText(QStringLiteral("5432"));
        else if (i != db::PlataformaPostgreSql && TxtPuerto->text().trimmed() == QLatin1String("5432"))
            TxtPuerto->setText(QStringLiteral("1433"));
    });
    // The boxes are copied to the state before accepting, so datos() and Aceptar() see what was
    // typed.
    connect(bcAceptar, &QPushButton::clicked, this, [this] {
        aEstado();
        estado_.Aceptar = true;
        accept();
    });
    connect(bcCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Any rejection, closing the window included, clears the accepted flag.
    connect(this, &QDialog::rejected, this, [this] { estado_.Aceptar = false; });
    // After registering, the list and boxes are refilled from the state, even when the
    // registration failed.
    connect(CmdRegistrar, &QPushButton::clicked, this, [this] {
        aEstado();
        estado_.Registrar();
        LlenarLista();
    });
    connect(CmdLineaComando, &QPushButton::clicked, this, [this] { estado_.CrearAccesoDirecto(); });

    // Loading: the registered connections, then the placeholders of the empty boxes.
    estado_.LlenarLista();
    // Copies the state's list and boxes to the widgets.
    LlenarLista();
    // Placeholders are applied after filling, so only boxes still empty show one.
    for (QLineEdit* c : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) MensajeInicial(c);
    CboPlataformaDB->setFocus();
}

// The password and port boxes have no placeholder and get an empty string.
QString frmAcceso::marcaDe(const QLineEdit* c) const {
    if (c == TxtUserId) return kMarcaUsuario;
    if (c == TxtDbName) return kMarcaBase;
    if (c == TxtServidor) return kMarcaServidor;
    return {};
}

void frmAcceso::MensajeInicial(QLineEdit* c) {
    const QString marca = marcaDe(c);
    QPalette paleta = c->palette();
    // A blank box, or one still showing its placeholder, gets the placeholder in green and fully
    // selected. With an empty placeholder, as for the password box, only the colour and the
    // selection apply.
    if (c->text().trimmed().isEmpty() || c->text() == marca) {
        if (c->text() != marca) {
            // Signals are blocked so that setting the placeholder does not come back into this
            // method through textChanged.
            const QSignalBlocker bloqueo(c);
            c->setText(marca);
        }
        paleta.setColor(QPalette::Text, kColorMarca);
        c->setPalette(paleta);
        c->selectAll();
    } else if (c->palette().color(QPalette::Text) == kColorMarca) {
        c->setPalette(QApplication::palette(c));
    }
}

bool frmAcceso::eventFilter(QObject* objeto, QEvent* evento) {
    // Only focus-in on the user box is handled, and every event is still passed on.
    if (objeto == TxtUserId && evento->type() == QEvent::FocusIn) {
        MensajeInicial(TxtUserId);
        // Selecting on focus-in only holds once the click that gave the focus is done.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (TxtUserId->text() == kMarcaUsuario) TxtUserId->selectAll();
            },
            Qt::QueuedConnection);
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmAcceso::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // After showing, the frame is centred on the screen's available area; with no screen it stays
    // where it was placed.
    if (const QScreen* pantalla = screen()) {
        QRect marco = frameGeometry();
        marco.moveCenter(pantalla->availableGeometry().center());
        move(marco.topLeft());
    }
}

void frmAcceso::LlenarLista() {
    // llenando_ makes elegir ignore the row changes that clearing and refilling cause; the boxes
    // are then copied from the state once.
    llenando_ = true;
    lstBases->clear();
    lstBases->addItems(estado_.lstBases);
    // Selecting row 0 here does not call Elegir, because the state already picked its first entry
    // in its own LlenarLista.
    if (lstBases->count() > 0) lstBases->setCurrentRow(0);
    llenando_ = false;
    desdeEstado();
}

void frmAcceso::elegir() {
    // Does nothing while the list is being refilled or when no row is current.
    if (llenando_ || !lstBases->currentItem()) return;
    estado_.Elegir(lstBases->currentItem()->text());
    desdeEstado();
}

// The platform is stored as the combo index, which matches db::Plataforma.
void frmAcceso::aEstado() {
    estado_.TxtServidor = TxtServidor->text();
    estado_.TxtDbName = TxtDbName->text();
    estado_.TxtUserId = TxtUserId->text();
    estado_.TxtUserPassword = TxtUserPassword->text();
    estado_.TxtPuerto = TxtPuerto->text();
    estado_.CboPlataformaDB = CboPlataformaDB->currentIndex();
}

void frmAcceso::desdeEstado() {
    TxtServidor->setText(estado_.TxtServidor);
    TxtDbName->setText(estado_.TxtDbName);
    TxtUserId->setText(estado_.TxtUserId);
    TxtUserPassword->setText(estado_.TxtUserPassword);
    TxtPuerto->setText(estado_.TxtPuerto);
    // setText fires textChanged, so the database, server and password boxes recheck their
    // placeholders; the user box has no such connection and is checked here.
    MensajeInicial(TxtUserId);
}

void frmAcceso::cargar(const db::DatosDialogo& d) {
    estado_.cargar(d);
    desdeEstado();
    // The combo is set after the boxes, so its index change may swap a 1433 or 5432 in the port
    // box.
    CboPlataformaDB->setCurrentIndex(d.Plataforma);
}

// Reads the widgets into the state first, so the values match the boxes at this moment.
db::DatosDialogo frmAcceso::datos() {
    aEstado();
    return estado_.datos();
}

void InstalarDialogoAcceso() {
    // Installs a callback that shows the dialog modally with the session's values; d changes only
    // when the operator accepts.
    db::DB_Dll::dialogoConexion() = [](db::DatosDialogo& d) {
        frmAcceso dialogo(QApplication::activeWindow());
        dialogo.cargar(d);
        // A rejected dialog or a cleared Aceptar returns false and leaves d as it was.
        if (dialogo.exec() != QDialog::Accepted || !dialogo.Aceptar()) return false;
        d = dialogo.datos();
        return true;
    };
}

}  // namespace rp::access
