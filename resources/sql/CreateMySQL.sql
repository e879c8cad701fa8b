-- Quorvanta: creation script for MySQL / MariaDB.
-- The database dialog creates the database, replaces every %DBNAME% (exact
-- case) by its name and runs the statements one by one on a connection that
-- has no current database; hence the USE below. Needs MySQL 8.0 or MariaDB
-- 10.2.4 or later (persistent AUTO_INCREMENT counters, several triggers for
-- one event, ROW_FORMAT=DYNAMIC).
-- Keep this script, CreateSQLite.sql and CreateMSSQL.sql equivalent.
--
-- No statement needs a DELIMITER change: each delete trigger is a single
-- statement.
--
-- Types: text(n) is VARCHAR(n) in utf8mb4, so n counts characters of any
-- script; memos are LONGTEXT (TEXT holds only 64 KB). The contract and
-- template tables have many VARCHAR(255) columns: a full row does not fit in
-- an InnoDB page, and ROW_FORMAT=DYNAMIC moves long values off the page.
-- Booleans are TINYINT(1) holding 0/1; money is DECIMAL(19,4).

ALTER DATABASE `%DBNAME%` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
USE `%DBNAME%`;

-- Contracts and master tables
CREATE TABLE `Unternehmen` (
  `UID` INT NOT NULL AUTO_INCREMENT,
  `Bezeichnung` VARCHAR(255),
  `Strasse` VARCHAR(255),
  `PLZ` VARCHAR(50),
  `Ort` VARCHAR(255),
  `Land` VARCHAR(255),
  `Homepage` VARCHAR(255),
  `Telefon` VARCHAR(255),
  `Fax` VARCHAR(255),
  `Email` VARCHAR(255),
  PRIMARY KEY (`UID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Abteilungen` (
  `AID` INT NOT NULL AUTO_INCREMENT,
  `UID` INT,
  `Bezeichnung` VARCHAR(255),
  PRIMARY KEY (`AID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Bearbeiter` (
  `BID` INT NOT NULL AUTO_INCREMENT,
  `AID` INT,
  `Nachname` VARCHAR(255),
  `Vorname` VARCHAR(255),
  `Telefon` VARCHAR(255),
  `Email` VARCHAR(255),
  `Fax` VARCHAR(255),
  `mobil` VARCHAR(50),
  `Anrede` INT,
  PRIMARY KEY (`BID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Vertragspartner` (
  `VPID` INT NOT NULL AUTO_INCREMENT,
  `Bezeichnung` VARCHAR(255),
  `Strasse` VARCHAR(255),
  `PLZ` VARCHAR(50),
  `Ort` VARCHAR(255),
  `Land` VARCHAR(255),
  `Homepage` VARCHAR(255),
  `Telefon` VARCHAR(255),
  `Fax` VARCHAR(255),
  `Email` VARCHAR(255),
  PRIMARY KEY (`VPID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Ansprechpartner` (
  `APID` INT NOT NULL AUTO_INCREMENT,
  `VPID` INT,
  `Nachname` VARCHAR(255),
  `Vorname` VARCHAR(255),
  `Anrede` INT,
  `Telefon` VARCHAR(255),
  `Fax` VARCHAR(255),
  `Email` VARCHAR(255),
  `Mobil` VARCHAR(255),
  PRIMARY KEY (`APID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Vertragsarten` (
  `VAID` INT NOT NULL AUTO_INCREMENT,
  `Bezeichnung` VARCHAR(255),
  `Bemerkungen` LONGTEXT,
  PRIMARY KEY (`VAID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `VertragsStatus` (
  `STID` INT NOT NULL AUTO_INCREMENT,
  `Bezeichnung` VARCHAR(255),
  `Bemerkungen` LONGTEXT,
  PRIMARY KEY (`STID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `KFrist` (
  `KFID` INT NOT NULL AUTO_INCREMENT,
  `Bezeichnung` VARCHAR(255),
  `Anzahl` INT,
  `KalEinheiten` VARCHAR(5),
  PRIMARY KEY (`KFID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `KMoeglich` (
  `KMID` INT NOT NULL AUTO_INCREMENT,
  `Bezeichnung` VARCHAR(255),
  PRIMARY KEY (`KMID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Lagerstellen` (
  `LID` INT NOT NULL AUTO_INCREMENT,
  `Bezeichnung` VARCHAR(255),
  `Strasse` VARCHAR(255),
  `PLZ` VARCHAR(50),
  `Ort` VARCHAR(255),
  `Land` VARCHAR(255),
  PRIMARY KEY (`LID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Anreden` (
  `AID` INT NOT NULL AUTO_INCREMENT,
  `Bezeichnung` VARCHAR(50),
  PRIMARY KEY (`AID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Zahlungsweise` (
  `ZID` INT NOT NULL AUTO_INCREMENT,
  `Bezeichnung` VARCHAR(255),
  PRIMARY KEY (`ZID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Kategorien` (
  `KID` INT NOT NULL AUTO_INCREMENT,
  `Bezeichnung` VARCHAR(255),
  PRIMARY KEY (`KID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Waehrung` (
  `CID` INT NOT NULL AUTO_INCREMENT,
  `Bezeichnung` VARCHAR(10),
  PRIMARY KEY (`CID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Vertraege` (
  `VertragsID` INT NOT NULL AUTO_INCREMENT,
  `VertragsNr` VARCHAR(50),
  `RVertragsNr` VARCHAR(50),
  `Vertragsart` INT,
  `Vertragstyp` INT,
  `Vertragstitel` VARCHAR(255),
  `Beschreibung` LONGTEXT,
  `Status` INT,
  `Abschlussdatum` DATETIME,
  `VBegin` DATETIME,
  `VEnde` DATETIME,
  `Laufzeit` VARCHAR(255),
  `MLaufzeit` VARCHAR(255),
  `kmoeglichfzum` VARCHAR(255),
  `KFrist` INT,
  `kmoeglichzum` INT,
  `kam` DATETIME,
  `kzum` DATETIME,
  `kbestaetigt` DATETIME,
  `KTermin` DATETIME,
  `Wiedervorlage` DATETIME,
  `AktenNr` VARCHAR(255),
  `Lagerstelle` INT,
  `Stockwerk` VARCHAR(255),
  `RaumNr` VARCHAR(255),
  `Bemerkungen` LONGTEXT,
  `Unternehmen` INT,
  `Abteilung` INT,
  `Bearbeiter` INT,
  `VPartner` INT,
  `Ansprechpartner` INT,
  `Kosten` DOUBLE,
  `KEText` VARCHAR(50),
  `Ertraege` DOUBLE,
  `Zahlungsweise` INT,
  `CurID` INT,
  `Autoverlaengerung` INT,
  `autoverl` VARCHAR(5),
  `Filespath` VARCHAR(255),
  `BenDef1` VARCHAR(255),
  `BenDef2` VARCHAR(255),
  `BenDef3` VARCHAR(255),
  `BenDef4` VARCHAR(255),
  `BenDef5` VARCHAR(255),
  `BenDef6` VARCHAR(255),
  `BenDef7` VARCHAR(255),
  `BenDef8` VARCHAR(255),
  `BenDef9` VARCHAR(255),
  `BenDef10` VARCHAR(255),
  `WVMail` DATETIME,
  `EskMail` DATETIME,
  PRIMARY KEY (`VertragsID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

-- Administrative tables
CREATE TABLE `optionen` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `WVZeitraum` INT,
  `RefreshTime` INT,
  `DefaultCur` INT,
  `Login` INT,
  `autologoff` INT,
  `minpasswordlength` INT,
  `maxpasswordage` INT,
  `maxlogon` INT,
  `stdStyle` INT,
  `unlockcontract` INT,
  `StdUnternehmen` INT,
  `AutoKTermin` TINYINT(1),
  `AutoWV` TINYINT(1),
  `AutoRepeat` TINYINT(1),
  `complexpassword` TINYINT(1),
  `Mandanten` TINYINT(1),
  `ShowFiles` TINYINT(1),
  `Login1Password` VARCHAR(255),
  `authdomain` VARCHAR(255),
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Columns` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `Fieldname` VARCHAR(255),
  `FieldTitle` VARCHAR(255),
  `Width` INT,
  `Position` INT,
  `Visible` TINYINT(1),
  `NewFieldName` VARCHAR(255),
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Users` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `UserID` VARCHAR(255),
  `Lastname` VARCHAR(255),
  `Firstname` VARCHAR(255),
  `Rights` INT,
  `PW` VARCHAR(255),
  `LastLogon` DATETIME,
  `Locked` DATETIME,
  `PWChange` DATETIME,
  `GroupID` INT,
  `Status` INT,
  `deleted` DATETIME,
  `logoncount` INT,
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `rights` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `Title` VARCHAR(255),
  `Mandant` VARCHAR(255),
  `MandantID` INT,
  `Design` TINYINT(1),
  `Filter` TINYINT(1),
  `ContractData` TINYINT(1),
  `ContractNew` TINYINT(1),
  `ContractDelete` TINYINT(1),
  `ContractEdit` TINYINT(1),
  `PrintItem` TINYINT(1),
  `PrintList` TINYINT(1),
  `PrintList2` TINYINT(1),
  `Printing` TINYINT(1),
  `Export` TINYINT(1),
  `Options` TINYINT(1),
  `TablesEdit` TINYINT(1),
  `UserDefinedValues` TINYINT(1),
  `Config` TINYINT(1),
  `Management` TINYINT(1),
  `UserNew` TINYINT(1),
  `UserEdit` TINYINT(1),
  `UserDelete` TINYINT(1),
  `UserLock` TINYINT(1),
  `UserUnlock` TINYINT(1),
  `UserPWChnage` TINYINT(1),
  `GrpNew` TINYINT(1),
  `GrpEdit` TINYINT(1),
  `GrpDelete` TINYINT(1),
  `Rights` TINYINT(1),
  `Security` TINYINT(1),
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `groups` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `Title` VARCHAR(255),
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `NOpendItems` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `VID` INT,
  `OpenFromID` INT,
  `openDT` DATETIME,
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Memos` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `VertragsID` INT,
  `MemoTitel` VARCHAR(255),
  `Memo` LONGTEXT,
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Dateien` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `VID` INT,
  `Dateiname` VARCHAR(255),
  `Dateipfad` VARCHAR(255),
  `Dateiendung` VARCHAR(10),
  `Dateityp` VARCHAR(255),
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `KatZuordnung` (
  `KZID` INT NOT NULL AUTO_INCREMENT,
  `VID` INT,
  `KIH` INT,
  PRIMARY KEY (`KZID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `ContractTemplates` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `Title` VARCHAR(255),
  `VertragsID` INT,
  `VertragsNr` VARCHAR(255),
  `RVertragsNr` VARCHAR(255),
  `Vertragsart` INT,
  `Vertragstyp` INT,
  `Vertragstitel` VARCHAR(255),
  `Beschreibung` LONGTEXT,
  `Status` INT,
  `Abschlussdatum` DATETIME,
  `VBegin` DATETIME,
  `VEnde` DATETIME,
  `Laufzeit` VARCHAR(255),
  `MLaufzeit` VARCHAR(255),
  `kmoeglichfzum` VARCHAR(255),
  `KFrist` INT,
  `kmoeglichzum` INT,
  `kam` DATETIME,
  `kzum` DATETIME,
  `kbestaetigt` DATETIME,
  `KTermin` DATETIME,
  `Wiedervorlage` DATETIME,
  `AktenNr` VARCHAR(255),
  `Lagerstelle` INT,
  `Stockwerk` VARCHAR(255),
  `RaumNr` VARCHAR(255),
  `Bemerkungen` LONGTEXT,
  `Unternehmen` INT,
  `Abteilung` INT,
  `Bearbeiter` INT,
  `VPartner` INT,
  `Ansprechpartner` INT,
  `Kosten` DECIMAL(19,4),
  `KEText` VARCHAR(255),
  `Ertraege` DECIMAL(19,4),
  `Zahlungsweise` INT,
  `CurID` INT,
  `Autoverlaengerung` INT,
  `autoverl` VARCHAR(255),
  `Filespath` VARCHAR(255),
  `BenDef1` VARCHAR(255),
  `BenDef2` VARCHAR(255),
  `BenDef3` VARCHAR(255),
  `BenDef4` VARCHAR(255),
  `BenDef5` VARCHAR(255),
  `BenDef6` VARCHAR(255),
  `BenDef7` VARCHAR(255),
  `BenDef8` VARCHAR(255),
  `BenDef9` VARCHAR(255),
  `BenDef10` VARCHAR(255),
  `WVMail` DATETIME,
  `EskMail` DATETIME,
  `Kats` VARCHAR(255),
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `DBVersion` (
  `dbversion` INT
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `Tabelle` (
  `Feld0` INT,
  `Feld1` INT,
  `Feld2` INT,
  `Feld3` INT,
  `Feld4` INT,
  `Feld5` INT,
  `Feld6` INT,
  `Feld7` INT,
  `Feld8` INT,
  `Feld9` INT,
  `Feld10` INT,
  `Width0` INT,
  `Width1` INT,
  `Width2` INT,
  `Width3` INT,
  `Width4` INT,
  `Width5` INT,
  `Width6` INT,
  `Width7` INT,
  `Width8` INT,
  `Width9` INT,
  `Width10` INT,
  `Visible0` TINYINT(1),
  `Visible1` TINYINT(1),
  `Visible2` TINYINT(1),
  `Visible3` TINYINT(1),
  `Visible4` TINYINT(1),
  `Visible5` TINYINT(1),
  `Visible6` TINYINT(1),
  `Visible7` TINYINT(1),
  `Visible8` TINYINT(1),
  `Visible9` TINYINT(1),
  `Visible10` TINYINT(1)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC;

-- Indexes for the list's filters, sort orders and joins
CREATE INDEX `IX_Vertraege_VEnde` ON `Vertraege` (`VEnde`);

CREATE INDEX `IX_Vertraege_Wiedervorlage` ON `Vertraege` (`Wiedervorlage`);

CREATE INDEX `IX_Vertraege_KTermin` ON `Vertraege` (`KTermin`);

CREATE INDEX `IX_KatZuordnung_VID` ON `KatZuordnung` (`VID`);

CREATE INDEX `IX_KatZuordnung_KIH` ON `KatZuordnung` (`KIH`);

CREATE INDEX `IX_Memos_VertragsID` ON `Memos` (`VertragsID`);

CREATE INDEX `IX_Dateien_VID` ON `Dateien` (`VID`);

CREATE INDEX `IX_NOpendItems_VID` ON `NOpendItems` (`VID`);

CREATE INDEX `IX_NOpendItems_OpenFromID` ON `NOpendItems` (`OpenFromID`);

CREATE INDEX `IX_Abteilungen_UID` ON `Abteilungen` (`UID`);

CREATE INDEX `IX_Bearbeiter_AID` ON `Bearbeiter` (`AID`);

CREATE INDEX `IX_Ansprechpartner_VPID` ON `Ansprechpartner` (`VPID`);

-- Contract list: one row per contract with the names of its master rows.
-- LEFT JOINs: a reference that is NULL, 0 or unknown still lists the contract.
CREATE SQL SECURITY INVOKER VIEW `Vertragstabelle` AS
SELECT
  v.*,
  vp.`Bezeichnung` AS `Bezeichnung`,
  va.`Bezeichnung` AS `Bezeichnung_1`,
  st.`Bezeichnung` AS `Bezeichnung_2`,
  zw.`Bezeichnung` AS `Zahlungsweise.Bezeichnung`,
  ab.`Bezeichnung` AS `Bezeichnung_3`,
  be.`Nachname` AS `Bearbeiter.Nachname`,
  la.`Bezeichnung` AS `Bezeichnung_4`,
  un.`Bezeichnung` AS `Unternehmen.Bezeichnung`,
  ap.`Nachname` AS `Ansprechpartner.Nachname`,
  kf.`Bezeichnung` AS `KFrist.Bezeichnung`,
  km.`Bezeichnung` AS `Bezeichnung_5`,
  wa.`Bezeichnung` AS `Bezeichnung_6`
FROM `Vertraege` v
  LEFT JOIN `Vertragspartner` vp ON vp.`VPID` = v.`VPartner`
  LEFT JOIN `Vertragsarten` va ON va.`VAID` = v.`Vertragsart`
  LEFT JOIN `VertragsStatus` st ON st.`STID` = v.`Status`
  LEFT JOIN `Zahlungsweise` zw ON zw.`ZID` = v.`Zahlungsweise`
  LEFT JOIN `Abteilungen` ab ON ab.`AID` = v.`Abteilung`
  LEFT JOIN `Bearbeiter` be ON be.`BID` = v.`Bearbeiter`
  LEFT JOIN `Lagerstellen` la ON la.`LID` = v.`Lagerstelle`
  LEFT JOIN `Unternehmen` un ON un.`UID` = v.`Unternehmen`
  LEFT JOIN `Ansprechpartner` ap ON ap.`APID` = v.`Ansprechpartner`
  LEFT JOIN `KFrist` kf ON kf.`KFID` = v.`KFrist`
  LEFT JOIN `KMoeglich` km ON km.`KMID` = v.`kmoeglichzum`
  LEFT JOIN `Waehrung` wa ON wa.`CID` = v.`CurID`;

-- Deleting a contract deletes its categories, descriptions, files and edit locks.
CREATE TRIGGER `TR_Vertraege_Delete_KatZuordnung` AFTER DELETE ON `Vertraege` FOR EACH ROW
  DELETE FROM `KatZuordnung` WHERE `VID` = OLD.`VertragsID`;

CREATE TRIGGER `TR_Vertraege_Delete_Memos` AFTER DELETE ON `Vertraege` FOR EACH ROW
  DELETE FROM `Memos` WHERE `VertragsID` = OLD.`VertragsID`;

CREATE TRIGGER `TR_Vertraege_Delete_Dateien` AFTER DELETE ON `Vertraege` FOR EACH ROW
  DELETE FROM `Dateien` WHERE `VID` = OLD.`VertragsID`;

CREATE TRIGGER `TR_Vertraege_Delete_NOpendItems` AFTER DELETE ON `Vertraege` FOR EACH ROW
  DELETE FROM `NOpendItems` WHERE `VID` = OLD.`VertragsID`;

-- Seed rows. Key 1 of a master table a contract refers to is the reserved
-- row "not set" with an empty name.
INSERT INTO `Unternehmen` (`UID`, `Bezeichnung`) VALUES (1, '');

INSERT INTO `Abteilungen` (`AID`, `UID`, `Bezeichnung`) VALUES (1, 1, '');

INSERT INTO `Bearbeiter` (`BID`, `AID`, `Nachname`, `Vorname`, `Anrede`) VALUES (1, 1, '', '', 0);

INSERT INTO `Vertragspartner` (`VPID`, `Bezeichnung`) VALUES (1, '');

INSERT INTO `Ansprechpartner` (`APID`, `VPID`, `Nachname`, `Vorname`, `Anrede`) VALUES (1, 1, '', '', 0);

INSERT INTO `Vertragsarten` (`VAID`, `Bezeichnung`) VALUES (1, '');
INSERT INTO `Vertragsarten` (`VAID`, `Bezeichnung`) VALUES (2, 'Dienstleistung');
INSERT INTO `Vertragsarten` (`VAID`, `Bezeichnung`) VALUES (3, 'Miete / Leasing');
INSERT INTO `Vertragsarten` (`VAID`, `Bezeichnung`) VALUES (4, 'Wartung');
INSERT INTO `Vertragsarten` (`VAID`, `Bezeichnung`) VALUES (5, 'Versicherung');
INSERT INTO `Vertragsarten` (`VAID`, `Bezeichnung`) VALUES (6, 'Lizenz');
INSERT INTO `Vertragsarten` (`VAID`, `Bezeichnung`) VALUES (7, 'Lieferung');

INSERT INTO `VertragsStatus` (`STID`, `Bezeichnung`) VALUES (1, '');
INSERT INTO `VertragsStatus` (`STID`, `Bezeichnung`) VALUES (2, 'in Vorbereitung');
INSERT INTO `VertragsStatus` (`STID`, `Bezeichnung`) VALUES (3, 'aktiv');
INSERT INTO `VertragsStatus` (`STID`, `Bezeichnung`) VALUES (4, 'gekündigt');
INSERT INTO `VertragsStatus` (`STID`, `Bezeichnung`) VALUES (5, 'beendet');

INSERT INTO `KFrist` (`KFID`, `Bezeichnung`, `Anzahl`, `KalEinheiten`) VALUES (1, '', NULL, NULL);
INSERT INTO `KFrist` (`KFID`, `Bezeichnung`, `Anzahl`, `KalEinheiten`) VALUES (2, '2 Wochen', 2, 'W');
INSERT INTO `KFrist` (`KFID`, `Bezeichnung`, `Anzahl`, `KalEinheiten`) VALUES (3, '4 Wochen', 4, 'W');
INSERT INTO `KFrist` (`KFID`, `Bezeichnung`, `Anzahl`, `KalEinheiten`) VALUES (4, '1 Monat', 1, 'M');
INSERT INTO `KFrist` (`KFID`, `Bezeichnung`, `Anzahl`, `KalEinheiten`) VALUES (5, '3 Monate', 3, 'M');
INSERT INTO `KFrist` (`KFID`, `Bezeichnung`, `Anzahl`, `KalEinheiten`) VALUES (6, '6 Monate', 6, 'M');
INSERT INTO `KFrist` (`KFID`, `Bezeichnung`, `Anzahl`, `KalEinheiten`) VALUES (7, '12 Monate', 12, 'M');

INSERT INTO `KMoeglich` (`KMID`, `Bezeichnung`) VALUES (1, '');
INSERT INTO `KMoeglich` (`KMID`, `Bezeichnung`) VALUES (2, 'Monatsende');
INSERT INTO `KMoeglich` (`KMID`, `Bezeichnung`) VALUES (3, 'Quartalsende');
INSERT INTO `KMoeglich` (`KMID`, `Bezeichnung`) VALUES (4, 'Halbjahresende');
INSERT INTO `KMoeglich` (`KMID`, `Bezeichnung`) VALUES (5, 'Jahresende');
INSERT INTO `KMoeglich` (`KMID`, `Bezeichnung`) VALUES (6, 'Vertragsende');

INSERT INTO `Lagerstellen` (`LID`, `Bezeichnung`) VALUES (1, '');

INSERT INTO `Anreden` (`AID`, `Bezeichnung`) VALUES (1, 'Herr');
INSERT INTO `Anreden` (`AID`, `Bezeichnung`) VALUES (2, 'Frau');

INSERT INTO `Zahlungsweise` (`ZID`, `Bezeichnung`) VALUES (1, '');
INSERT INTO `Zahlungsweise` (`ZID`, `Bezeichnung`) VALUES (2, 'monatlich');
INSERT INTO `Zahlungsweise` (`ZID`, `Bezeichnung`) VALUES (3, 'vierteljährlich');
INSERT INTO `Zahlungsweise` (`ZID`, `Bezeichnung`) VALUES (4, 'halbjährlich');
INSERT INTO `Zahlungsweise` (`ZID`, `Bezeichnung`) VALUES (5, 'jährlich');
INSERT INTO `Zahlungsweise` (`ZID`, `Bezeichnung`) VALUES (6, 'einmalig');

INSERT INTO `Waehrung` (`CID`, `Bezeichnung`) VALUES (1, 'EUR');
INSERT INTO `Waehrung` (`CID`, `Bezeichnung`) VALUES (2, 'USD');
INSERT INTO `Waehrung` (`CID`, `Bezeichnung`) VALUES (3, 'CHF');
INSERT INTO `Waehrung` (`CID`, `Bezeichnung`) VALUES (4, 'GBP');

INSERT INTO `optionen` (`ID`, `WVZeitraum`, `RefreshTime`, `DefaultCur`, `Login`, `autologoff`, `minpasswordlength`, `maxpasswordage`, `maxlogon`, `stdStyle`, `unlockcontract`, `StdUnternehmen`, `AutoKTermin`, `AutoWV`, `AutoRepeat`, `complexpassword`, `Mandanten`, `ShowFiles`, `Login1Password`, `authdomain`) VALUES (1, 2, 0, 1, 0, 0, 8, 0, 5, 0, 15, 0, 1, 1, 0, 0, 1, 1, '', '');

INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (1, 'VertragsID', 'Nr.', 50, 0, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (2, 'VertragsNr', 'Vertrags-Nr.', 100, 1, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (3, 'Vertragstitel', 'Bezeichnung', 220, 2, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (4, 'Bezeichnung', 'Vertragspartner', 160, 3, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (5, 'Bezeichnung_1', 'Vertragsart', 120, 4, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (6, 'Bezeichnung_2', 'Status', 100, 5, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (7, 'Unternehmen.Bezeichnung', 'Unternehmen', 140, 6, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (8, 'Bezeichnung_3', 'Abteilung', 120, 7, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (9, 'Bearbeiter.Nachname', 'Bearbeiter', 120, 8, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (10, 'Ansprechpartner.Nachname', 'Ansprechpartner', 120, 9, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (11, 'Abschlussdatum', 'Abschluss', 90, 10, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (12, 'VBegin', 'Beginn', 90, 11, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (13, 'VEnde', 'Ende', 90, 12, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (14, 'KFrist.Bezeichnung', 'Kündigungsfrist', 110, 13, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (15, 'Bezeichnung_5', 'Kündigung möglich zum', 130, 14, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (16, 'KTermin', 'Kündigungstermin', 110, 15, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (17, 'Wiedervorlage', 'Wiedervorlage', 100, 16, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (18, 'kam', 'Kündigung am', 90, 17, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (19, 'kzum', 'Kündigung zum', 90, 18, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (20, 'kbestaetigt', 'Bestätigt am', 90, 19, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (21, 'KostenFormatiert', 'Betrag', 120, 20, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (22, 'KEText', 'Kosten/Erträge', 90, 21, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (23, 'Zahlungsweise.Bezeichnung', 'Zahlungsweise', 110, 22, 1, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (24, 'Bezeichnung_4', 'Lagerstelle', 110, 23, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (25, 'AktenNr', 'Akten-Nr.', 90, 24, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (26, 'RVertragsNr', '2. Vertrags-Nr.', 100, 25, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (27, 'autoverl', 'Verlängerung', 80, 26, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (28, 'BenDef1', 'Benutzerfeld 1', 100, 27, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (29, 'BenDef2', 'Benutzerfeld 2', 100, 28, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (30, 'BenDef3', 'Benutzerfeld 3', 100, 29, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (31, 'BenDef4', 'Benutzerfeld 4', 100, 30, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (32, 'BenDef5', 'Benutzerfeld 5', 100, 31, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (33, 'BenDef6', 'Benutzerfeld 6', 100, 32, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (34, 'BenDef7', 'Benutzerfeld 7', 100, 33, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (35, 'BenDef8', 'Benutzerfeld 8', 100, 34, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (36, 'BenDef9', 'Benutzerfeld 9', 100, 35, 0, '');
INSERT INTO `Columns` (`ID`, `Fieldname`, `FieldTitle`, `Width`, `Position`, `Visible`, `NewFieldName`) VALUES (37, 'BenDef10', 'Benutzerfeld 10', 100, 36, 0, '');

INSERT INTO `rights` (`ID`, `Title`, `Mandant`, `MandantID`, `Design`, `Filter`, `ContractData`, `ContractNew`, `ContractDelete`, `ContractEdit`, `PrintItem`, `PrintList`, `PrintList2`, `Printing`, `Export`, `Options`, `TablesEdit`, `UserDefinedValues`, `Config`, `Management`, `UserNew`, `UserEdit`, `UserDelete`, `UserLock`, `UserUnlock`, `UserPWChnage`, `GrpNew`, `GrpEdit`, `GrpDelete`, `Rights`, `Security`) VALUES (1, 'Administratoren', '', 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);

INSERT INTO `Users` (`ID`, `UserID`, `Lastname`, `Firstname`, `Rights`, `PW`, `GroupID`, `Status`, `logoncount`) VALUES (1, 'Admin', 'Administrator', '', 1, '', 0, 0, 0);

INSERT INTO `DBVersion` (`dbversion`) VALUES (301);
