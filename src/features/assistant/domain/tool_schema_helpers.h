#pragma once

#include "core/services/json_util.h"

#include <QString>
#include <QStringList>

// JSON-schema fragments for tool parameters, keys in the order the services see them.
OrderedJson sStr(const QString &description, const QStringList &values = {});
OrderedJson sBool(const QString &description);
OrderedJson sInt(const QString &description);
OrderedJson sStrList(const QString &description);
OrderedJson sList(const QString &description, OrderedJson items);
OrderedJson sObj(OrderedJson properties, const QStringList &required = {});

// A JSON array of the texts.
OrderedJson textList(const QStringList &texts);
