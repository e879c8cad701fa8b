-- Quorvanta: the template database "Quorvanta.sqlite".
-- Built by the build with the sqlite3 shell: sqlite3 -bail <file> < CreateSQLite.sql
-- Keep this script, CreateMySQL.sql and CreateMSSQL.sql equivalent: same
-- tables, columns, sizes, view, indexes, delete triggers and seed rows.
--
-- Declared types matter here: the data layer reads the declared type of each
-- result column (also through the view) to recognise date-times (DATETIME,
-- stored as text "yyyy-MM-dd HH:mm:ss") and Booleans (BOOLEAN, stored as 0/1).
-- Keys are AUTOINCREMENT so that a key is never handed out twice, not even
-- after the row with the highest key was deleted.

PRAGMA encoding = 'UTF-8';
BEGIN TRANSACTION;

-- Contracts and master tables
CREATE TABLE "Unternehmen" (
  "UID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Bezeichnung" VARCHAR(255),
  "Strasse" VARCHAR(255),
  "PLZ" VARCHAR(50),
  "Ort" VARCHAR(255),
  "Land" VARCHAR(255),
  "Homepage" VARCHAR(255),
  "Telefon" VARCHAR(255),
  "Fax" VARCHAR(255),
  "Email" VARCHAR(255)
);

CREATE TABLE "Abteilungen" (
  "AID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "UID" INTEGER,
  "Bezeichnung" VARCHAR(255)
);

CREATE TABLE "Bearbeiter" (
  "BID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "AID" INTEGER,
  "Nachname" VARCHAR(255),
  "Vorname" VARCHAR(255),
  "Telefon" VARCHAR(255),
  "Email" VARCHAR(255),
  "Fax" VARCHAR(255),
  "mobil" VARCHAR(50),
  "Anrede" INTEGER
);

CREATE TABLE "Vertragspartner" (
  "VPID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Bezeichnung" VARCHAR(255),
  "Strasse" VARCHAR(255),
  "PLZ" VARCHAR(50),
  "Ort" VARCHAR(255),
  "Land" VARCHAR(255),
  "Homepage" VARCHAR(255),
  "Telefon" VARCHAR(255),
  "Fax" VARCHAR(255),
  "Email" VARCHAR(255)
);

CREATE TABLE "Ansprechpartner" (
  "APID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "VPID" INTEGER,
  "Nachname" VARCHAR(255),
  "Vorname" VARCHAR(255),
  "Anrede" INTEGER,
  "Telefon" VARCHAR(255),
  "Fax" VARCHAR(255),
  "Email" VARCHAR(255),
  "Mobil" VARCHAR(255)
);

CREATE TABLE "Vertragsarten" (
  "VAID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Bezeichnung" VARCHAR(255),
  "Bemerkungen" TEXT
);

CREATE TABLE "VertragsStatus" (
  "STID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Bezeichnung" VARCHAR(255),
  "Bemerkungen" TEXT
);

CREATE TABLE "KFrist" (
  "KFID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Bezeichnung" VARCHAR(255),
  "Anzahl" INTEGER,
  "KalEinheiten" VARCHAR(5)
);

CREATE TABLE "KMoeglich" (
  "KMID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Bezeichnung" VARCHAR(255)
);

CREATE TABLE "Lagerstellen" (
  "LID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Bezeichnung" VARCHAR(255),
  "Strasse" VARCHAR(255),
  "PLZ" VARCHAR(50),
  "Ort" VARCHAR(255),
  "Land" VARCHAR(255)
);

CREATE TABLE "Anreden" (
  "AID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Bezeichnung" VARCHAR(50)
);

CREATE TABLE "Zahlungsweise" (
  "ZID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Bezeichnung" VARCHAR(255)
);

CREATE TABLE "Kategorien" (
  "KID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Bezeichnung" VARCHAR(255)
);

CREATE TABLE "Waehrung" (
  "CID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Bezeichnung" VARCHAR(10)
);

CREATE TABLE "Vertraege" (
  "VertragsID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "VertragsNr" VARCHAR(50),
  "RVertragsNr" VARCHAR(50),
  "Vertragsart" INTEGER,
  "Vertragstyp" INTEGER,
  "Vertragstitel" VARCHAR(255),
  "Beschreibung" TEXT,
  "Status" INTEGER,
  "Abschlussdatum" DATETIME,
  "VBegin" DATETIME,
  "VEnde" DATETIME,
  "Laufzeit" VARCHAR(255),
  "MLaufzeit" VARCHAR(255),
  "kmoeglichfzum" VARCHAR(255),
  "KFrist" INTEGER,
  "kmoeglichzum" INTEGER,
  "kam" DATETIME,
  "kzum" DATETIME,
  "kbestaetigt" DATETIME,
  "KTermin" DATETIME,
  "Wiedervorlage" DATETIME,
  "AktenNr" VARCHAR(255),
  "Lagerstelle" INTEGER,
  "Stockwerk" VARCHAR(255),
  "RaumNr" VARCHAR(255),
  "Bemerkungen" TEXT,
  "Unternehmen" INTEGER,
  "Abteilung" INTEGER,
  "Bearbeiter" INTEGER,
  "VPartner" INTEGER,
  "Ansprechpartner" INTEGER,
  "Kosten" DOUBLE,
  "KEText" VARCHAR(50),
  "Ertraege" DOUBLE,
  "Zahlungsweise" INTEGER,
  "CurID" INTEGER,
  "Autoverlaengerung" INTEGER,
  "autoverl" VARCHAR(5),
  "Filespath" VARCHAR(255),
  "BenDef1" VARCHAR(255),
  "BenDef2" VARCHAR(255),
  "BenDef3" VARCHAR(255),
  "BenDef4" VARCHAR(255),
  "BenDef5" VARCHAR(255),
  "BenDef6" VARCHAR(255),
  "BenDef7" VARCHAR(255),
  "BenDef8" VARCHAR(255),
  "BenDef9" VARCHAR(255),
  "BenDef10" VARCHAR(255),
  "WVMail" DATETIME,
  "EskMail" DATETIME
);

-- Administrative tables
CREATE TABLE "optionen" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "WVZeitraum" INTEGER,
  "RefreshTime" INTEGER,
  "DefaultCur" INTEGER,
  "Login" INTEGER,
  "autologoff" INTEGER,
  "minpasswordlength" INTEGER,
  "maxpasswordage" INTEGER,
  "maxlogon" INTEGER,
  "stdStyle" INTEGER,
  "unlockcontract" INTEGER,
  "StdUnternehmen" INTEGER,
  "AutoKTermin" BOOLEAN,
  "AutoWV" BOOLEAN,
  "AutoRepeat" BOOLEAN,
  "complexpassword" BOOLEAN,
  "Mandanten" BOOLEAN,
  "ShowFiles" BOOLEAN,
  "Login1Password" VARCHAR(255),
  "authdomain" VARCHAR(255)
);

CREATE TABLE "Columns" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Fieldname" VARCHAR(255),
  "FieldTitle" VARCHAR(255),
  "Width" INTEGER,
  "Position" INTEGER,
  "Visible" BOOLEAN,
  "NewFieldName" VARCHAR(255)
);

CREATE TABLE "Users" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "UserID" VARCHAR(255),
  "Lastname" VARCHAR(255),
  "Firstname" VARCHAR(255),
  "Rights" INTEGER,
  "PW" VARCHAR(255),
  "LastLogon" DATETIME,
  "Locked" DATETIME,
  "PWChange" DATETIME,
  "GroupID" INTEGER,
  "Status" INTEGER,
  "deleted" DATETIME,
  "logoncount" INTEGER
);

CREATE TABLE "rights" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Title" VARCHAR(255),
  "Mandant" VARCHAR(255),
  "MandantID" INTEGER,
  "Design" BOOLEAN,
  "Filter" BOOLEAN,
  "ContractData" BOOLEAN,
  "ContractNew" BOOLEAN,
  "ContractDelete" BOOLEAN,
  "ContractEdit" BOOLEAN,
  "PrintItem" BOOLEAN,
  "PrintList" BOOLEAN,
  "PrintList2" BOOLEAN,
  "Printing" BOOLEAN,
  "Export" BOOLEAN,
  "Options" BOOLEAN,
  "TablesEdit" BOOLEAN,
  "UserDefinedValues" BOOLEAN,
  "Config" BOOLEAN,
  "Management" BOOLEAN,
  "UserNew" BOOLEAN,
  "UserEdit" BOOLEAN,
  "UserDelete" BOOLEAN,
  "UserLock" BOOLEAN,
  "UserUnlock" BOOLEAN,
  "UserPWChnage" BOOLEAN,
  "GrpNew" BOOLEAN,
  "GrpEdit" BOOLEAN,
  "GrpDelete" BOOLEAN,
  "Rights" BOOLEAN,
  "Security" BOOLEAN
);

CREATE TABLE "groups" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Title" VARCHAR(255)
);

CREATE TABLE "NOpendItems" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "VID" INTEGER,
  "OpenFromID" INTEGER,
  "openDT" DATETIME
);

CREATE TABLE "Memos" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "VertragsID" INTEGER,
  "MemoTitel" VARCHAR(255),
  "Memo" TEXT
);

CREATE TABLE "Dateien" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "VID" INTEGER,
  "Dateiname" VARCHAR(255),
  "Dateipfad" VARCHAR(255),
  "Dateiendung" VARCHAR(10),
  "Dateityp" VARCHAR(255)
);

CREATE TABLE "KatZuordnung" (
  "KZID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "VID" INTEGER,
  "KIH" INTEGER
);

CREATE TABLE "ContractTemplates" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Title" VARCHAR(255),
  "VertragsID" INTEGER,
  "VertragsNr" VARCHAR(255),
  "RVertragsNr" VARCHAR(255),
  "Vertragsart" INTEGER,
  "Vertragstyp" INTEGER,
  "Vertragstitel" VARCHAR(255),
  "Beschreibung" TEXT,
  "Status" INTEGER,
  "Abschlussdatum" DATETIME,
  "VBegin" DATETIME,
  "VEnde" DATETIME,
  "Laufzeit" VARCHAR(255),
  "MLaufzeit" VARCHAR(255),
  "kmoeglichfzum" VARCHAR(255),
  "KFrist" INTEGER,
  "kmoeglichzum" INTEGER,
  "kam" DATETIME,
  "kzum" DATETIME,
  "kbestaetigt" DATETIME,
  "KTermin" DATETIME,
  "Wiedervorlage" DATETIME,
  "AktenNr" VARCHAR(255),
  "Lagerstelle" INTEGER,
  "Stockwerk" VARCHAR(255),
  "RaumNr" VARCHAR(255),
  "Bemerkungen" TEXT,
  "Unternehmen" INTEGER,
  "Abteilung" INTEGER,
  "Bearbeiter" INTEGER,
  "VPartner" INTEGER,
  "Ansprechpartner" INTEGER,
  "Kosten" DOUBLE,
  "KEText" VARCHAR(255),
  "Ertraege" DOUBLE,
  "Zahlungsweise" INTEGER,
  "CurID" INTEGER,
  "Autoverlaengerung" INTEGER,
  "autoverl" VARCHAR(255),
  "Filespath" VARCHAR(255),
  "BenDef1" VARCHAR(255),
  "BenDef2" VARCHAR(255),
  "BenDef3" VARCHAR(255),
  "BenDef4" VARCHAR(255),
  "BenDef5" VARCHAR(255),
  "BenDef6" VARCHAR(255),
  "BenDef7" VARCHAR(255),
  "BenDef8" VARCHAR(255),
  "BenDef9" VARCHAR(255),
  "BenDef10" VARCHAR(255),
  "WVMail" DATETIME,
  "EskMail" DATETIME,
  "Kats" VARCHAR(255)
);

CREATE TABLE "DBVersion" (
  "dbversion" INTEGER
);

CREATE TABLE "Tabelle" (
  "Feld0" INTEGER,
  "Feld1" INTEGER,
  "Feld2" INTEGER,
  "Feld3" INTEGER,
  "Feld4" INTEGER,
  "Feld5" INTEGER,
  "Feld6" INTEGER,
  "Feld7" INTEGER,
  "Feld8" INTEGER,
  "Feld9" INTEGER,
  "Feld10" INTEGER,
  "Width0" INTEGER,
  "Width1" INTEGER,
  "Width2" INTEGER,
  "Width3" INTEGER,
  "Width4" INTEGER,
  "Width5" INTEGER,
  "Width6" INTEGER,
  "Width7" INTEGER,
  "Width8" INTEGER,
  "Width9" INTEGER,
  "Width10" INTEGER,
  "Visible0" BOOLEAN,
  "Visible1" BOOLEAN,
  "Visible2" BOOLEAN,
  "Visible3" BOOLEAN,
  "Visible4" BOOLEAN,
  "Visible5" BOOLEAN,
  "Visible6" BOOLEAN,
  "Visible7" BOOLEAN,
  "Visible8" BOOLEAN,
  "Visible9" BOOLEAN,
  "Visible10" BOOLEAN
);

-- Indexes for the list's filters, sort orders and joins
CREATE INDEX "IX_Vertraege_VEnde" ON "Vertraege" ("VEnde");

CREATE INDEX "IX_Vertraege_Wiedervorlage" ON "Vertraege" ("Wiedervorlage");

CREATE INDEX "IX_Vertraege_KTermin" ON "Vertraege" ("KTermin");

CREATE INDEX "IX_KatZuordnung_VID" ON "KatZuordnung" ("VID");

CREATE INDEX "IX_KatZuordnung_KIH" ON "KatZuordnung" ("KIH");

CREATE INDEX "IX_Memos_VertragsID" ON "Memos" ("VertragsID");

CREATE INDEX "IX_Dateien_VID" ON "Dateien" ("VID");

CREATE INDEX "IX_NOpendItems_VID" ON "NOpendItems" ("VID");

CREATE INDEX "IX_NOpendItems_OpenFromID" ON "NOpendItems" ("OpenFromID");

CREATE INDEX "IX_Abteilungen_UID" ON "Abteilungen" ("UID");

CREATE INDEX "IX_Bearbeiter_AID" ON "Bearbeiter" ("AID");

CREATE INDEX "IX_Ansprechpartner_VPID" ON "Ansprechpartner" ("VPID");

-- Contract list: one row per contract with the names of its master rows.
-- LEFT JOINs: a reference that is NULL, 0 or unknown still lists the contract.
CREATE VIEW "Vertragstabelle" AS
SELECT
  v.*,
  vp."Bezeichnung" AS "Bezeichnung",
  va."Bezeichnung" AS "Bezeichnung_1",
  st."Bezeichnung" AS "Bezeichnung_2",
  zw."Bezeichnung" AS "Zahlungsweise.Bezeichnung",
  ab."Bezeichnung" AS "Bezeichnung_3",
  be."Nachname" AS "Bearbeiter.Nachname",
  la."Bezeichnung" AS "Bezeichnung_4",
  un."Bezeichnung" AS "Unternehmen.Bezeichnung",
  ap."Nachname" AS "Ansprechpartner.Nachname",
  kf."Bezeichnung" AS "KFrist.Bezeichnung",
  km."Bezeichnung" AS "Bezeichnung_5",
  wa."Bezeichnung" AS "Bezeichnung_6"
FROM "Vertraege" v
  LEFT JOIN "Vertragspartner" vp ON vp."VPID" = v."VPartner"
  LEFT JOIN "Vertragsarten" va ON va."VAID" = v."Vertragsart"
  LEFT JOIN "VertragsStatus" st ON st."STID" = v."Status"
  LEFT JOIN "Zahlungsweise" zw ON zw."ZID" = v."Zahlungsweise"
  LEFT JOIN "Abteilungen" ab ON ab."AID" = v."Abteilung"
  LEFT JOIN "Bearbeiter" be ON be."BID" = v."Bearbeiter"
  LEFT JOIN "Lagerstellen" la ON la."LID" = v."Lagerstelle"
  LEFT JOIN "Unternehmen" un ON un."UID" = v."Unternehmen"
  LEFT JOIN "Ansprechpartner" ap ON ap."APID" = v."Ansprechpartner"
  LEFT JOIN "KFrist" kf ON kf."KFID" = v."KFrist"
  LEFT JOIN "KMoeglich" km ON km."KMID" = v."kmoeglichzum"
  LEFT JOIN "Waehrung" wa ON wa."CID" = v."CurID";

-- Deleting a contract deletes its categories, descriptions, files and edit locks.
CREATE TRIGGER "TR_Vertraege_Delete" AFTER DELETE ON "Vertraege"
BEGIN
  DELETE FROM "KatZuordnung" WHERE "VID" = OLD."VertragsID";
  DELETE FROM "Memos" WHERE "VertragsID" = OLD."VertragsID";
  DELETE FROM "Dateien" WHERE "VID" = OLD."VertragsID";
  DELETE FROM "NOpendItems" WHERE "VID" = OLD."VertragsID";
END;

-- Seed rows. Key 1 of a master table a contract refers to is the reserved
-- row "not set" with an empty name.
INSERT INTO "Unternehmen" ("UID", "Bezeichnung") VALUES (1, '');

INSERT INTO "Abteilungen" ("AID", "UID", "Bezeichnung") VALUES (1, 1, '');

INSERT INTO "Bearbeiter" ("BID", "AID", "Nachname", "Vorname", "Anrede") VALUES (1, 1, '', '', 0);

INSERT INTO "Vertragspartner" ("VPID", "Bezeichnung") VALUES (1, '');

INSERT INTO "Ansprechpartner" ("APID", "VPID", "Nachname", "Vorname", "Anrede") VALUES (1, 1, '', '', 0);

INSERT INTO "Vertragsarten" ("VAID", "Bezeichnung") VALUES (1, '');
INSERT INTO "Vertragsarten" ("VAID", "Bezeichnung") VALUES (2, 'Dienstleistung');
INSERT INTO "Vertragsarten" ("VAID", "Bezeichnung") VALUES (3, 'Miete / Leasing');
INSERT INTO "Vertragsarten" ("VAID", "Bezeichnung") VALUES (4, 'Wartung');
INSERT INTO "Vertragsarten" ("VAID", "Bezeichnung") VALUES (5, 'Versicherung');
INSERT INTO "Vertragsarten" ("VAID", "Bezeichnung") VALUES (6, 'Lizenz');
INSERT INTO "Vertragsarten" ("VAID", "Bezeichnung") VALUES (7, 'Lieferung');

INSERT INTO "VertragsStatus" ("STID", "Bezeichnung") VALUES (1, '');
INSERT INTO "VertragsStatus" ("STID", "Bezeichnung") VALUES (2, 'in Vorbereitung');
INSERT INTO "VertragsStatus" ("STID", "Bezeichnung") VALUES (3, 'aktiv');
INSERT INTO "VertragsStatus" ("STID", "Bezeichnung") VALUES (4, 'gekündigt');
INSERT INTO "VertragsStatus" ("STID", "Bezeichnung") VALUES (5, 'beendet');

INSERT INTO "KFrist" ("KFID", "Bezeichnung", "Anzahl", "KalEinheiten") VALUES (1, '', NULL, NULL);
INSERT INTO "KFrist" ("KFID", "Bezeichnung", "Anzahl", "KalEinheiten") VALUES (2, '2 Wochen', 2, 'W');
INSERT INTO "KFrist" ("KFID", "Bezeichnung", "Anzahl", "KalEinheiten") VALUES (3, '4 Wochen', 4, 'W');
INSERT INTO "KFrist" ("KFID", "Bezeichnung", "Anzahl", "KalEinheiten") VALUES (4, '1 Monat', 1, 'M');
INSERT INTO "KFrist" ("KFID", "Bezeichnung", "Anzahl", "KalEinheiten") VALUES (5, '3 Monate', 3, 'M');
INSERT INTO "KFrist" ("KFID", "Bezeichnung", "Anzahl", "KalEinheiten") VALUES (6, '6 Monate', 6, 'M');
INSERT INTO "KFrist" ("KFID", "Bezeichnung", "Anzahl", "KalEinheiten") VALUES (7, '12 Monate', 12, 'M');

INSERT INTO "KMoeglich" ("KMID", "Bezeichnung") VALUES (1, '');
INSERT INTO "KMoeglich" ("KMID", "Bezeichnung") VALUES (2, 'Monatsende');
INSERT INTO "KMoeglich" ("KMID", "Bezeichnung") VALUES (3, 'Quartalsende');
INSERT INTO "KMoeglich" ("KMID", "Bezeichnung") VALUES (4, 'Halbjahresende');
INSERT INTO "KMoeglich" ("KMID", "Bezeichnung") VALUES (5, 'Jahresende');
INSERT INTO "KMoeglich" ("KMID", "Bezeichnung") VALUES (6, 'Vertragsende');

INSERT INTO "Lagerstellen" ("LID", "Bezeichnung") VALUES (1, '');

INSERT INTO "Anreden" ("AID", "Bezeichnung") VALUES (1, 'Herr');
INSERT INTO "Anreden" ("AID", "Bezeichnung") VALUES (2, 'Frau');

INSERT INTO "Zahlungsweise" ("ZID", "Bezeichnung") VALUES (1, '');
INSERT INTO "Zahlungsweise" ("ZID", "Bezeichnung") VALUES (2, 'monatlich');
INSERT INTO "Zahlungsweise" ("ZID", "Bezeichnung") VALUES (3, 'vierteljährlich');
INSERT INTO "Zahlungsweise" ("ZID", "Bezeichnung") VALUES (4, 'halbjährlich');
INSERT INTO "Zahlungsweise" ("ZID", "Bezeichnung") VALUES (5, 'jährlich');
INSERT INTO "Zahlungsweise" ("ZID", "Bezeichnung") VALUES (6, 'einmalig');

INSERT INTO "Waehrung" ("CID", "Bezeichnung") VALUES (1, 'EUR');
INSERT INTO "Waehrung" ("CID", "Bezeichnung") VALUES (2, 'USD');
INSERT INTO "Waehrung" ("CID", "Bezeichnung") VALUES (3, 'CHF');
INSERT INTO "Waehrung" ("CID", "Bezeichnung") VALUES (4, 'GBP');

INSERT INTO "optionen" ("ID", "WVZeitraum", "RefreshTime", "DefaultCur", "Login", "autologoff", "minpasswordlength", "maxpasswordage", "maxlogon", "stdStyle", "unlockcontract", "StdUnternehmen", "AutoKTermin", "AutoWV", "AutoRepeat", "complexpassword", "Mandanten", "ShowFiles", "Login1Password", "authdomain") VALUES (1, 2, 0, 1, 0, 0, 8, 0, 5, 0, 15, 0, 1, 1, 0, 0, 1, 1, '', '');

INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (1, 'VertragsID', 'Nr.', 50, 0, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (2, 'VertragsNr', 'Vertrags-Nr.', 100, 1, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (3, 'Vertragstitel', 'Bezeichnung', 220, 2, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (4, 'Bezeichnung', 'Vertragspartner', 160, 3, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (5, 'Bezeichnung_1', 'Vertragsart', 120, 4, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (6, 'Bezeichnung_2', 'Status', 100, 5, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (7, 'Unternehmen.Bezeichnung', 'Unternehmen', 140, 6, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (8, 'Bezeichnung_3', 'Abteilung', 120, 7, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (9, 'Bearbeiter.Nachname', 'Bearbeiter', 120, 8, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (10, 'Ansprechpartner.Nachname', 'Ansprechpartner', 120, 9, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (11, 'Abschlussdatum', 'Abschluss', 90, 10, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (12, 'VBegin', 'Beginn', 90, 11, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (13, 'VEnde', 'Ende', 90, 12, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (14, 'KFrist.Bezeichnung', 'Kündigungsfrist', 110, 13, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (15, 'Bezeichnung_5', 'Kündigung möglich zum', 130, 14, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (16, 'KTermin', 'Kündigungstermin', 110, 15, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (17, 'Wiedervorlage', 'Wiedervorlage', 100, 16, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (18, 'kam', 'Kündigung am', 90, 17, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (19, 'kzum', 'Kündigung zum', 90, 18, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (20, 'kbestaetigt', 'Bestätigt am', 90, 19, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (21, 'KostenFormatiert', 'Betrag', 120, 20, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (22, 'KEText', 'Kosten/Erträge', 90, 21, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (23, 'Zahlungsweise.Bezeichnung', 'Zahlungsweise', 110, 22, 1, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (24, 'Bezeichnung_4', 'Lagerstelle', 110, 23, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (25, 'AktenNr', 'Akten-Nr.', 90, 24, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (26, 'RVertragsNr', '2. Vertrags-Nr.', 100, 25, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (27, 'autoverl', 'Verlängerung', 80, 26, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (28, 'BenDef1', 'Benutzerfeld 1', 100, 27, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (29, 'BenDef2', 'Benutzerfeld 2', 100, 28, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (30, 'BenDef3', 'Benutzerfeld 3', 100, 29, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (31, 'BenDef4', 'Benutzerfeld 4', 100, 30, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (32, 'BenDef5', 'Benutzerfeld 5', 100, 31, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (33, 'BenDef6', 'Benutzerfeld 6', 100, 32, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (34, 'BenDef7', 'Benutzerfeld 7', 100, 33, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (35, 'BenDef8', 'Benutzerfeld 8', 100, 34, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (36, 'BenDef9', 'Benutzerfeld 9', 100, 35, 0, '');
INSERT INTO "Columns" ("ID", "Fieldname", "FieldTitle", "Width", "Position", "Visible", "NewFieldName") VALUES (37, 'BenDef10', 'Benutzerfeld 10', 100, 36, 0, '');

INSERT INTO "rights" ("ID", "Title", "Mandant", "MandantID", "Design", "Filter", "ContractData", "ContractNew", "ContractDelete", "ContractEdit", "PrintItem", "PrintList", "PrintList2", "Printing", "Export", "Options", "TablesEdit", "UserDefinedValues", "Config", "Management", "UserNew", "UserEdit", "UserDelete", "UserLock", "UserUnlock", "UserPWChnage", "GrpNew", "GrpEdit", "GrpDelete", "Rights", "Security") VALUES (1, 'Administratoren', '', 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);

INSERT INTO "Users" ("ID", "UserID", "Lastname", "Firstname", "Rights", "PW", "GroupID", "Status", "logoncount") VALUES (1, 'Admin', 'Administrator', '', 1, '', 0, 0, 0);

INSERT INTO "DBVersion" ("dbversion") VALUES (301);

COMMIT;
