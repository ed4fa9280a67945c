#pragma once

#include <QString>

namespace cardix::msg {

// The French texts of opening and saving phone books, defined once.
inline const QString CannotOpen = QStringLiteral("Impossible d'ouvrir ce fichier");
inline const QString LaterVersion = QStringLiteral(
    "Ce fichier est d'une version de\r\nCX97 plus récente que celle-ci.\r\nImpossible de l'ouvrir. "
    "Cherchez une \r\nversion plus récente pour ouvrir ce fichier!");
inline const QString DosConversion =
    QStringLiteral("Ce fichier provient de Cardix v1.00 DOS. Il va être converti");
inline const QString DosConverted = QStringLiteral("CX/DOS converti");
inline const QString BirthdaysChanged = QStringLiteral("Anniversaires modifié");
inline const QString Loading = QStringLiteral("Chargement");
inline const QString Saving = QStringLiteral("Sauvegarde");
inline const QString SortingEntries = QStringLiteral("Tri des entrées ...");
inline const QString Modified = QStringLiteral("Modifié");
inline const QString NoEntry = QStringLiteral("Aucune entrée");
inline const QString OpenedLog = QStringLiteral("a ouvert le fichier Cardix");
inline const QString SavedLog = QStringLiteral("a sauvé le fichier Cardix");
inline const QString CannotSave = QStringLiteral(
    "Impossible de sauvegarder la base de données Cardix\r\nVeuillez vous assurer d'avoir assez "
    "d'espace disque,\r\net qu'il est possible d'écrire dans ce fichier.\r\n(");
// The note put in front of the comment of an entry whose birthday is not a date.
inline const QString InvalidBirthdayHead = QStringLiteral("[[ Anniversaire");
inline const QString InvalidBirthdayTail = QStringLiteral("n'est pas une date valide ]]");
inline const QString ReadError = QStringLiteral("Erreur de lecture du fichier");
// Said after a save that could not keep the previous book as its ".bak", followed by the reason.
inline const QString BackupNotMade = QStringLiteral("la copie de sauvegarde n'a pas pu être faite: ");
inline const QString PasswordRefused = QStringLiteral("Mot de passe absent ou incorrect");

}  // namespace cardix::msg
