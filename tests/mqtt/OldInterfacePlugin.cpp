// A plugin named as tivrel7-mqtt was before its factory took the program's version: the older
// interface's id. A program that called it with today's signature would crash; it must refuse it.
#include <QObject>
#include <QtPlugin>

class OldInterfacePlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "pl.tivrel7.MqttPublisherFactory/1")
};

#include "OldInterfacePlugin.moc"
