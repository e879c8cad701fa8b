-- Quorvanta: creation script for Microsoft SQL Server.
-- The database dialog runs it unchanged in the new database, which it has
-- made the connection's current one. Batches are separated by GO lines; inside
-- a batch each statement ends with ";". CREATE VIEW and CREATE TRIGGER stand
-- alone in their batch, as SQL Server requires.
-- Keep this script, CreateSQLite.sql and CreateMySQL.sql equivalent.
--
-- Types: text(n) is nvarchar(n), memos nvarchar(max), Booleans bit, money
-- money, floats float, date-times datetime; keys are int IDENTITY.

-- Contracts and master tables
CREATE TABLE [Unternehmen] (
  [UID] int IDENTITY(1,1) NOT NULL,
  [Bezeichnung] nvarchar(255),
  [Strasse] nvarchar(255),
  [PLZ] nvarchar(50),
  [Ort] nvarchar(255),
  [Land] nvarchar(255),
  [Homepage] nvarchar(255),
  [Telefon] nvarchar(255),
  [Fax] nvarchar(255),
  [Email] nvarchar(255),
  CONSTRAINT [PK_Unternehmen] PRIMARY KEY ([UID])
);

CREATE TABLE [Abteilungen] (
  [AID] int IDENTITY(1,1) NOT NULL,
  [UID] int,
  [Bezeichnung] nvarchar(255),
  CONSTRAINT [PK_Abteilungen] PRIMARY KEY ([AID])
);

CREATE TABLE [Bearbeiter] (
  [BID] int IDENTITY(1,1) NOT NULL,
  [AID] int,
  [Nachname] nvarchar(255),
  [Vorname] nvarchar(255),
  [Telefon] nvarchar(255),
  [Email] nvarchar(255),
  [Fax] nvarchar(255),
  [mobil] nvarchar(50),
  [Anrede] int,
  CONSTRAINT [PK_Bearbeiter] PRIMARY KEY ([BID])
);

CREATE TABLE [Vertragspartner] (
  [VPID] int IDENTITY(1,1) NOT NULL,
  [Bezeichnung] nvarchar(255),
  [Strasse] nvarchar(255),
  [PLZ] nvarchar(50),
  [Ort] nvarchar(255),
  [Land] nvarchar(255),
  [Homepage] nvarchar(255),
  [Telefon] nvarchar(255),
  [Fax] nvarchar(255),
  [Email] nvarchar(255),
  CONSTRAINT [PK_Vertragspartner] PRIMARY KEY ([VPID])
);

CREATE TABLE [Ansprechpartner] (
  [APID] int IDENTITY(1,1) NOT NULL,
  [VPID] int,
  [Nachname] nvarchar(255),
  [Vorname] nvarchar(255),
  [Anrede] int,
  [Telefon] nvarchar(255),
  [Fax] nvarchar(255),
  [Email] nvarchar(255),
  [Mobil] nvarchar(255),
  CONSTRAINT [PK_Ansprechpartner] PRIMARY KEY ([APID])
);

CREATE TABLE [Vertragsarten] (
  [VAID] int IDENTITY(1,1) NOT NULL,
  [Bezeichnung] nvarchar(255),
  [Bemerkungen] nvarchar(max),
  CONSTRAINT [PK_Vertragsarten] PRIMARY KEY ([VAID])
);

CREATE TABLE [VertragsStatus] (
  [STID] int IDENTITY(1,1) NOT NULL,
  [Bezeichnung] nvarchar(255),
  [Bemerkungen] nvarchar(max),
  CONSTRAINT [PK_VertragsStatus] PRIMARY KEY ([STID])
);

CREATE TABLE [KFrist] (
  [KFID] int IDENTITY(1,1) NOT NULL,
  [Bezeichnung] nvarchar(255),
  [Anzahl] int,
  [KalEinheiten] nvarchar(5),
  CONSTRAINT [PK_KFrist] PRIMARY KEY ([KFID])
);

CREATE TABLE [KMoeglich] (
  [KMID] int IDENTITY(1,1) NOT NULL,
  [Bezeichnung] nvarchar(255),
  CONSTRAINT [PK_KMoeglich] PRIMARY KEY ([KMID])
);

CREATE TABLE [Lagerstellen] (
  [LID] int IDENTITY(1,1) NOT NULL,
  [Bezeichnung] nvarchar(255),
  [Strasse] nvarchar(255),
  [PLZ] nvarchar(50),
  [Ort] nvarchar(255),
  [Land] nvarchar(255),
  CONSTRAINT [PK_Lagerstellen] PRIMARY KEY ([LID])
);

CREATE TABLE [Anreden] (
  [AID] int IDENTITY(1,1) NOT NULL,
  [Bezeichnung] nvarchar(50),
  CONSTRAINT [PK_Anreden] PRIMARY KEY ([AID])
);

CREATE TABLE [Zahlungsweise] (
  [ZID] int IDENTITY(1,1) NOT NULL,
  [Bezeichnung] nvarchar(255),
  CONSTRAINT [PK_Zahlungsweise] PRIMARY KEY ([ZID])
);

CREATE TABLE [Kategorien] (
  [KID] int IDENTITY(1,1) NOT NULL,
  [Bezeichnung] nvarchar(255),
  CONSTRAINT [PK_Kategorien] PRIMARY KEY ([KID])
);

CREATE TABLE [Waehrung] (
  [CID] int IDENTITY(1,1) NOT NULL,
  [Bezeichnung] nvarchar(10),
  CONSTRAINT [PK_Waehrung] PRIMARY KEY ([CID])
);

CREATE TABLE [Vertraege] (
  [VertragsID] int IDENTITY(1,1) NOT NULL,
  [VertragsNr] nvarchar(50),
  [RVertragsNr] nvarchar(50),
  [Vertragsart] int,
  [Vertragstyp] int,
  [Vertragstitel] nvarchar(255),
  [Beschreibung] nvarchar(max),
  [Status] int,
  [Abschlussdatum] datetime,
  [VBegin] datetime,
  [VEnde] datetime,
  [Laufzeit] nvarchar(255),
  [MLaufzeit] nvarchar(255),
  [kmoeglichfzum] nvarchar(255),
  [KFrist] int,
  [kmoeglichzum] int,
  [kam] datetime,
  [kzum] datetime,
  [kbestaetigt] datetime,
  [KTermin] datetime,
  [Wiedervorlage] datetime,
  [AktenNr] nvarchar(255),
  [Lagerstelle] int,
  [Stockwerk] nvarchar(255),
  [RaumNr] nvarchar(255),
  [Bemerkungen] nvarchar(max),
  [Unternehmen] int,
  [Abteilung] int,
  [Bearbeiter] int,
  [VPartner] int,
  [Ansprechpartner] int,
  [Kosten] float,
  [KEText] nvarchar(50),
  [Ertraege] float,
  [Zahlungsweise] int,
  [CurID] int,
  [Autoverlaengerung] int,
  [autoverl] nvarchar(5),
  [Filespath] nvarchar(255),
  [BenDef1] nvarchar(255),
  [BenDef2] nvarchar(255),
  [BenDef3] nvarchar(255),
  [BenDef4] nvarchar(255),
  [BenDef5] nvarchar(255),
  [BenDef6] nvarchar(255),
  [BenDef7] nvarchar(255),
  [BenDef8] nvarchar(255),
  [BenDef9] nvarchar(255),
  [BenDef10] nvarchar(255),
  [WVMail] datetime,
  [EskMail] datetime,
  CONSTRAINT [PK_Vertraege] PRIMARY KEY ([VertragsID])
);

GO

-- Administrative tables
CREATE TABLE [optionen] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [WVZeitraum] int,
  [RefreshTime] int,
  [DefaultCur] int,
  [Login] int,
  [autologoff] int,
  [minpasswordlength] int,
  [maxpasswordage] int,
  [maxlogon] int,
  [stdStyle] int,
  [unlockcontract] int,
  [StdUnternehmen] int,
  [AutoKTermin] bit,
  [AutoWV] bit,
  [AutoRepeat] bit,
  [complexpassword] bit,
  [Mandanten] bit,
  [ShowFiles] bit,
  [Login1Password] nvarchar(255),
  [authdomain] nvarchar(255),
  CONSTRAINT [PK_optionen] PRIMARY KEY ([ID])
);

CREATE TABLE [Columns] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [Fieldname] nvarchar(255),
  [FieldTitle] nvarchar(255),
  [Width] int,
  [Position] int,
  [Visible] bit,
  [NewFieldName] nvarchar(255),
  CONSTRAINT [PK_Columns] PRIMARY KEY ([ID])
);

CREATE TABLE [Users] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [UserID] nvarchar(255),
  [Lastname] nvarchar(255),
  [Firstname] nvarchar(255),
  [Rights] int,
  [PW] nvarchar(255),
  [LastLogon] datetime,
  [Locked] datetime,
  [PWChange] datetime,
  [GroupID] int,
  [Status] int,
  [deleted] datetime,
  [logoncount] int,
  CONSTRAINT [PK_Users] PRIMARY KEY ([ID])
);

CREATE TABLE [rights] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [Title] nvarchar(255),
  [Mandant] nvarchar(255),
  [MandantID] int,
  [Design] bit,
  [Filter] bit,
  [ContractData] bit,
  [ContractNew] bit,
  [ContractDelete] bit,
  [ContractEdit] bit,
  [PrintItem] bit,
  [PrintList] bit,
  [PrintList2] bit,
  [Printing] bit,
  [Export] bit,
  [Options] bit,
  [TablesEdit] bit,
  [UserDefinedValues] bit,
  [Config] bit,
  [Management] bit,
  [UserNew] bit,
  [UserEdit] bit,
  [UserDelete] bit,
  [UserLock] bit,
  [UserUnlock] bit,
  [UserPWChnage] bit,
  [GrpNew] bit,
  [GrpEdit] bit,
  [GrpDelete] bit,
  [Rights] bit,
  [Security] bit,
  CONSTRAINT [PK_rights] PRIMARY KEY ([ID])
);

CREATE TABLE [groups] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [Title] nvarchar(255),
  CONSTRAINT [PK_groups] PRIMARY KEY ([ID])
);

CREATE TABLE [NOpendItems] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [VID] int,
  [OpenFromID] int,
  [openDT] datetime,
  CONSTRAINT [PK_NOpendItems] PRIMARY KEY ([ID])
);

CREATE TABLE [Memos] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [VertragsID] int,
  [MemoTitel] nvarchar(255),
  [Memo] nvarchar(max),
  CONSTRAINT [PK_Memos] PRIMARY KEY ([ID])
);

CREATE TABLE [Dateien] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [VID] int,
  [Dateiname] nvarchar(255),
  [Dateipfad] nvarchar(255),
  [Dateiendung] nvarchar(10),
  [Dateityp] nvarchar(255),
  CONSTRAINT [PK_Dateien] PRIMARY KEY ([ID])
);

CREATE TABLE [KatZuordnung] (
  [KZID] int IDENTITY(1,1) NOT NULL,
  [VID] int,
  [KIH] int,
  CONSTRAINT [PK_KatZuordnung] PRIMARY KEY ([KZID])
);

CREATE TABLE [ContractTemplates] (
  [ID] int IDENTITY(1,1) NOT NULL,
  [Title] nvarchar(255),
  [VertragsID] int,
  [VertragsNr] nvarchar(255),
  [RVertragsNr] nvarchar(255),
  [Vertragsart] int,
  [Vertragstyp] int,
  [Vertragstitel] nvarchar(255),
  [Beschreibung] nvarchar(max),
  [Status] int,
  [Abschlussdatum] datetime,
  [VBegin] datetime,
  [VEnde] datetime,
  [Laufzeit] nvarchar(255),
  [MLaufzeit] nvarchar(255),
  [kmoeglichfzum] nvarchar(255),
  [KFrist] int,
  [kmoeglichzum] int,
  [kam] datetime,
  [kzum] datetime,
  [kbestaetigt] datetime,
  [KTermin] datetime,
  [Wiedervorlage] datetime,
  [AktenNr] nvarchar(255),
  [Lagerstelle] int,
  [Stockwerk] nvarchar(255),
  [RaumNr] nvarchar(255),
  [Bemerkungen] nvarchar(max),
  [Unternehmen] int,
  [Abteilung] int,
  [Bearbeiter] int,
  [VPartner] int,
  [Ansprechpartner] int,
  [Kosten] money,
  [KEText] nvarchar(255),
  [Ertraege] money,
  [Zahlungsweise] int,
  [CurID] int,
  [Autoverlaengerung] int,
  [autoverl] nvarchar(255),
  [Filespath] nvarchar(255),
  [BenDef1] nvarchar(255),
  [BenDef2] nvarchar(255),
  [BenDef3] nvarchar(255),
  [BenDef4] nvarchar(255),
  [BenDef5] nvarchar(255),
  [BenDef6] nvarchar(255),
  [BenDef7] nvarchar(255),
  [BenDef8] nvarchar(255),
  [BenDef9] nvarchar(255),
  [BenDef10] nvarchar(255),
  [WVMail] datetime,
  [EskMail] datetime,
  [Kats] nvarchar(255),
  CONSTRAINT [PK_ContractTemplates] PRIMARY KEY ([ID])
);

CREATE TABLE [DBVersion] (
  [dbversion] int
);

CREATE TABLE [Tabelle] (
  [Feld0] int,
  [Feld1] int,
  [Feld2] int,
  [Feld3] int,
  [Feld4] int,
  [Feld5] int,
  [Feld6] int,
  [Feld7] int,
  [Feld8] int,
  [Feld9] int,
  [Feld10] int,
  [Width0] int,
  [Width1] int,
  [Width2] int,
  [Width3] int,
  [Width4] int,
  [Width5] int,
  [Width6] int,
  [Width7] int,
  [Width8] int,
  [Width9] int,
  [Width10] int,
  [Visible0] bit,
  [Visible1] bit,
  [Visible2] bit,
  [Visible3] bit,
  [Visible4] bit,
  [Visible5] bit,
  [Visible6] bit,
  [Visible7] bit,
  [Visible8] bit,
  [Visible9] bit,
  [Visible10] bit
);

GO

-- Indexes for the list's filters, sort orders and joins
CREATE INDEX [IX_Vertraege_VEnde] ON [Vertraege] ([VEnde]);

CREATE INDEX [IX_Vertraege_Wiedervorlage] ON [Vertraege] ([Wiedervorlage]);

CREATE INDEX [IX_Vertraege_KTermin] ON [Vertraege] ([KTermin]);

CREATE INDEX [IX_KatZuordnung_VID] ON [KatZuordnung] ([VID]);

CREATE INDEX [IX_KatZuordnung_KIH] ON [KatZuordnung] ([KIH]);

CREATE INDEX [IX_Memos_VertragsID] ON [Memos] ([VertragsID]);

CREATE INDEX [IX_Dateien_VID] ON [Dateien] ([VID]);

CREATE INDEX [IX_NOpendItems_VID] ON [NOpendItems] ([VID]);

CREATE INDEX [IX_NOpendItems_OpenFromID] ON [NOpendItems] ([OpenFromID]);

CREATE INDEX [IX_Abteilungen_UID] ON [Abteilungen] ([UID]);

CREATE INDEX [IX_Bearbeiter_AID] ON [Bearbeiter] ([AID]);

CREATE INDEX [IX_Ansprechpartner_VPID] ON [Ansprechpartner] ([VPID]);

GO

-- Contract list: one row per contract with the names of its master rows.
-- LEFT JOINs: a reference that is NULL, 0 or unknown still lists the contract.
CREATE VIEW [Vertragstabelle] AS
SELECT
  v.*,
  vp.[Bezeichnung] AS [Bezeichnung],
  va.[Bezeichnung] AS [Bezeichnung_1],
  st.[Bezeichnung] AS [Bezeichnung_2],
  zw.[Bezeichnung] AS [Zahlungsweise.Bezeichnung],
  ab.[Bezeichnung] AS [Bezeichnung_3],
  be.[Nachname] AS [Bearbeiter.Nachname],
  la.[Bezeichnung] AS [Bezeichnung_4],
  un.[Bezeichnung] AS [Unternehmen.Bezeichnung],
  ap.[Nachname] AS [Ansprechpartner.Nachname],
  kf.[Bezeichnung] AS [KFrist.Bezeichnung],
  km.[Bezeichnung] AS [Bezeichnung_5],
  wa.[Bezeichnung] AS [Bezeichnung_6]
FROM [Vertraege] v
  LEFT JOIN [Vertragspartner] vp ON vp.[VPID] = v.[VPartner]
  LEFT JOIN [Vertragsarten] va ON va.[VAID] = v.[Vertragsart]
  LEFT JOIN [VertragsStatus] st ON st.[STID] = v.[Status]
  LEFT JOIN [Zahlungsweise] zw ON zw.[ZID] = v.[Zahlungsweise]
  LEFT JOIN [Abteilungen] ab ON ab.[AID] = v.[Abteilung]
  LEFT JOIN [Bearbeiter] be ON be.[BID] = v.[Bearbeiter]
  LEFT JOIN [Lagerstellen] la ON la.[LID] = v.[Lagerstelle]
  LEFT JOIN [Unternehmen] un ON un.[UID] = v.[Unternehmen]
  LEFT JOIN [Ansprechpartner] ap ON ap.[APID] = v.[Ansprechpartner]
  LEFT JOIN [KFrist] kf ON kf.[KFID] = v.[KFrist]
  LEFT JOIN [KMoeglich] km ON km.[KMID] = v.[kmoeglichzum]
  LEFT JOIN [Waehrung] wa ON wa.[CID] = v.[CurID];

GO

-- Deleting a contract deletes its categories, descriptions, files and edit locks.
CREATE TRIGGER [TR_Vertraege_Delete] ON [Vertraege] AFTER DELETE AS
BEGIN
  SET NOCOUNT ON;
  DELETE FROM [KatZuordnung] WHERE [VID] IN (SELECT [VertragsID] FROM deleted);
  DELETE FROM [Memos] WHERE [VertragsID] IN (SELECT [VertragsID] FROM deleted);
  DELETE FROM [Dateien] WHERE [VID] IN (SELECT [VertragsID] FROM deleted);
  DELETE FROM [NOpendItems] WHERE [VID] IN (SELECT [VertragsID] FROM deleted);
END;

GO

-- Seed rows. Key 1 of a master table a contract refers to is the reserved
-- row "not set" with an empty name.
SET IDENTITY_INSERT [Unternehmen] ON;
INSERT INTO [Unternehmen] ([UID], [Bezeichnung]) VALUES (1, N'');
SET IDENTITY_INSERT [Unternehmen] OFF;

SET IDENTITY_INSERT [Abteilungen] ON;
INSERT INTO [Abteilungen] ([AID], [UID], [Bezeichnung]) VALUES (1, 1, N'');
SET IDENTITY_INSERT [Abteilungen] OFF;

SET IDENTITY_INSERT [Bearbeiter] ON;
INSERT INTO [Bearbeiter] ([BID], [AID], [Nachname], [Vorname], [Anrede]) VALUES (1, 1, N'', N'', 0);
SET IDENTITY_INSERT [Bearbeiter] OFF;

SET IDENTITY_INSERT [Vertragspartner] ON;
INSERT INTO [Vertragspartner] ([VPID], [Bezeichnung]) VALUES (1, N'');
SET IDENTITY_INSERT [Vertragspartner] OFF;

SET IDENTITY_INSERT [Ansprechpartner] ON;
INSERT INTO [Ansprechpartner] ([APID], [VPID], [Nachname], [Vorname], [Anrede]) VALUES (1, 1, N'', N'', 0);
SET IDENTITY_INSERT [Ansprechpartner] OFF;

SET IDENTITY_INSERT [Vertragsarten] ON;
INSERT INTO [Vertragsarten] ([VAID], [Bezeichnung]) VALUES (1, N'');
INSERT INTO [Vertragsarten] ([VAID], [Bezeichnung]) VALUES (2, N'Dienstleistung');
INSERT INTO [Vertragsarten] ([VAID], [Bezeichnung]) VALUES (3, N'Miete / Leasing');
INSERT INTO [Vertragsarten] ([VAID], [Bezeichnung]) VALUES (4, N'Wartung');
INSERT INTO [Vertragsarten] ([VAID], [Bezeichnung]) VALUES (5, N'Versicherung');
INSERT INTO [Vertragsarten] ([VAID], [Bezeichnung]) VALUES (6, N'Lizenz');
INSERT INTO [Vertragsarten] ([VAID], [Bezeichnung]) VALUES (7, N'Lieferung');
SET IDENTITY_INSERT [Vertragsarten] OFF;

SET IDENTITY_INSERT [VertragsStatus] ON;
INSERT INTO [VertragsStatus] ([STID], [Bezeichnung]) VALUES (1, N'');
INSERT INTO [VertragsStatus] ([STID], [Bezeichnung]) VALUES (2, N'in Vorbereitung');
INSERT INTO [VertragsStatus] ([STID], [Bezeichnung]) VALUES (3, N'aktiv');
INSERT INTO [VertragsStatus] ([STID], [Bezeichnung]) VALUES (4, N'gekündigt');
INSERT INTO [VertragsStatus] ([STID], [Bezeichnung]) VALUES (5, N'beendet');
SET IDENTITY_INSERT [VertragsStatus] OFF;

SET IDENTITY_INSERT [KFrist] ON;
INSERT INTO [KFrist] ([KFID], [Bezeichnung], [Anzahl], [KalEinheiten]) VALUES (1, N'', NULL, NULL);
INSERT INTO [KFrist] ([KFID], [Bezeichnung], [Anzahl], [KalEinheiten]) VALUES (2, N'2 Wochen', 2, N'W');
INSERT INTO [KFrist] ([KFID], [Bezeichnung], [Anzahl], [KalEinheiten]) VALUES (3, N'4 Wochen', 4, N'W');
INSERT INTO [KFrist] ([KFID], [Bezeichnung], [Anzahl], [KalEinheiten]) VALUES (4, N'1 Monat', 1, N'M');
INSERT INTO [KFrist] ([KFID], [Bezeichnung], [Anzahl], [KalEinheiten]) VALUES (5, N'3 Monate', 3, N'M');
INSERT INTO [KFrist] ([KFID], [Bezeichnung], [Anzahl], [KalEinheiten]) VALUES (6, N'6 Monate', 6, N'M');
INSERT INTO [KFrist] ([KFID], [Bezeichnung], [Anzahl], [KalEinheiten]) VALUES (7, N'12 Monate', 12, N'M');
SET IDENTITY_INSERT [KFrist] OFF;

SET IDENTITY_INSERT [KMoeglich] ON;
INSERT INTO [KMoeglich] ([KMID], [Bezeichnung]) VALUES (1, N'');
INSERT INTO [KMoeglich] ([KMID], [Bezeichnung]) VALUES (2, N'Monatsende');
INSERT INTO [KMoeglich] ([KMID], [Bezeichnung]) VALUES (3, N'Quartalsende');
INSERT INTO [KMoeglich] ([KMID], [Bezeichnung]) VALUES (4, N'Halbjahresende');
INSERT INTO [KMoeglich] ([KMID], [Bezeichnung]) VALUES (5, N'Jahresende');
INSERT INTO [KMoeglich] ([KMID], [Bezeichnung]) VALUES (6, N'Vertragsende');
SET IDENTITY_INSERT [KMoeglich] OFF;

SET IDENTITY_INSERT [Lagerstellen] ON;
INSERT INTO [Lagerstellen] ([LID], [Bezeichnung]) VALUES (1, N'');
SET IDENTITY_INSERT [Lagerstellen] OFF;

SET IDENTITY_INSERT [Anreden] ON;
INSERT INTO [Anreden] ([AID], [Bezeichnung]) VALUES (1, N'Herr');
INSERT INTO [Anreden] ([AID], [Bezeichnung]) VALUES (2, N'Frau');
SET IDENTITY_INSERT [Anreden] OFF;

SET IDENTITY_INSERT [Zahlungsweise] ON;
INSERT INTO [Zahlungsweise] ([ZID], [Bezeichnung]) VALUES (1, N'');
INSERT INTO [Zahlungsweise] ([ZID], [Bezeichnung]) VALUES (2, N'monatlich');
INSERT INTO [Zahlungsweise] ([ZID], [Bezeichnung]) VALUES (3, N'vierteljährlich');
INSERT INTO [Zahlungsweise] ([ZID], [Bezeichnung]) VALUES (4, N'halbjährlich');
INSERT INTO [Zahlungsweise] ([ZID], [Bezeichnung]) VALUES (5, N'jährlich');
INSERT INTO [Zahlungsweise] ([ZID], [Bezeichnung]) VALUES (6, N'einmalig');
SET IDENTITY_INSERT [Zahlungsweise] OFF;

SET IDENTITY_INSERT [Waehrung] ON;
INSERT INTO [Waehrung] ([CID], [Bezeichnung]) VALUES (1, N'EUR');
INSERT INTO [Waehrung] ([CID], [Bezeichnung]) VALUES (2, N'USD');
INSERT INTO [Waehrung] ([CID], [Bezeichnung]) VALUES (3, N'CHF');
INSERT INTO [Waehrung] ([CID], [Bezeichnung]) VALUES (4, N'GBP');
SET IDENTITY_INSERT [Waehrung] OFF;

SET IDENTITY_INSERT [optionen] ON;
INSERT INTO [optionen] ([ID], [WVZeitraum], [RefreshTime], [DefaultCur], [Login], [autologoff], [minpasswordlength], [maxpasswordage], [maxlogon], [stdStyle], [unlockcontract], [StdUnternehmen], [AutoKTermin], [AutoWV], [AutoRepeat], [complexpassword], [Mandanten], [ShowFiles], [Login1Password], [authdomain]) VALUES (1, 2, 0, 1, 0, 0, 8, 0, 5, 0, 15, 0, 1, 1, 0, 0, 1, 1, N'', N'');
SET IDENTITY_INSERT [optionen] OFF;

SET IDENTITY_INSERT [Columns] ON;
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (1, N'VertragsID', N'Nr.', 50, 0, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (2, N'VertragsNr', N'Vertrags-Nr.', 100, 1, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (3, N'Vertragstitel', N'Bezeichnung', 220, 2, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (4, N'Bezeichnung', N'Vertragspartner', 160, 3, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (5, N'Bezeichnung_1', N'Vertragsart', 120, 4, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (6, N'Bezeichnung_2', N'Status', 100, 5, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (7, N'Unternehmen.Bezeichnung', N'Unternehmen', 140, 6, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (8, N'Bezeichnung_3', N'Abteilung', 120, 7, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (9, N'Bearbeiter.Nachname', N'Bearbeiter', 120, 8, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (10, N'Ansprechpartner.Nachname', N'Ansprechpartner', 120, 9, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (11, N'Abschlussdatum', N'Abschluss', 90, 10, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (12, N'VBegin', N'Beginn', 90, 11, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (13, N'VEnde', N'Ende', 90, 12, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (14, N'KFrist.Bezeichnung', N'Kündigungsfrist', 110, 13, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (15, N'Bezeichnung_5', N'Kündigung möglich zum', 130, 14, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (16, N'KTermin', N'Kündigungstermin', 110, 15, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (17, N'Wiedervorlage', N'Wiedervorlage', 100, 16, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (18, N'kam', N'Kündigung am', 90, 17, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (19, N'kzum', N'Kündigung zum', 90, 18, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (20, N'kbestaetigt', N'Bestätigt am', 90, 19, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (21, N'KostenFormatiert', N'Betrag', 120, 20, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (22, N'KEText', N'Kosten/Erträge', 90, 21, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (23, N'Zahlungsweise.Bezeichnung', N'Zahlungsweise', 110, 22, 1, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (24, N'Bezeichnung_4', N'Lagerstelle', 110, 23, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (25, N'AktenNr', N'Akten-Nr.', 90, 24, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (26, N'RVertragsNr', N'2. Vertrags-Nr.', 100, 25, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (27, N'autoverl', N'Verlängerung', 80, 26, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (28, N'BenDef1', N'Benutzerfeld 1', 100, 27, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (29, N'BenDef2', N'Benutzerfeld 2', 100, 28, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (30, N'BenDef3', N'Benutzerfeld 3', 100, 29, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (31, N'BenDef4', N'Benutzerfeld 4', 100, 30, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (32, N'BenDef5', N'Benutzerfeld 5', 100, 31, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (33, N'BenDef6', N'Benutzerfeld 6', 100, 32, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (34, N'BenDef7', N'Benutzerfeld 7', 100, 33, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (35, N'BenDef8', N'Benutzerfeld 8', 100, 34, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (36, N'BenDef9', N'Benutzerfeld 9', 100, 35, 0, N'');
INSERT INTO [Columns] ([ID], [Fieldname], [FieldTitle], [Width], [Position], [Visible], [NewFieldName]) VALUES (37, N'BenDef10', N'Benutzerfeld 10', 100, 36, 0, N'');
SET IDENTITY_INSERT [Columns] OFF;

SET IDENTITY_INSERT [rights] ON;
INSERT INTO [rights] ([ID], [Title], [Mandant], [MandantID], [Design], [Filter], [ContractData], [ContractNew], [ContractDelete], [ContractEdit], [PrintItem], [PrintList], [PrintList2], [Printing], [Export], [Options], [TablesEdit], [UserDefinedValues], [Config], [Management], [UserNew], [UserEdit], [UserDelete], [UserLock], [UserUnlock], [UserPWChnage], [GrpNew], [GrpEdit], [GrpDelete], [Rights], [Security]) VALUES (1, N'Administratoren', N'', 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
SET IDENTITY_INSERT [rights] OFF;

SET IDENTITY_INSERT [Users] ON;
INSERT INTO [Users] ([ID], [UserID], [Lastname], [Firstname], [Rights], [PW], [GroupID], [Status], [logoncount]) VALUES (1, N'Admin', N'Administrator', N'', 1, N'', 0, 0, 0);
SET IDENTITY_INSERT [Users] OFF;

INSERT INTO [DBVersion] ([dbversion]) VALUES (301);

GO
