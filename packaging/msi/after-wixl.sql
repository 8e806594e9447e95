-- What wixl cannot write, added to its package by scripts/package-msi, a query a line.
-- PATH: the machine's for all users, the user's own for one user.
CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)
INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) VALUES ('MachinePath', '=-*PATH', '[~];[INSTALLDIR]', 'MachinePath')
INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) VALUES ('UserPath', '=-PATH', '[~];[INSTALLDIR]', 'UserPath')
UPDATE `Component` SET `Condition` = 'ALLUSERS' WHERE `Component` = 'MachinePath'
UPDATE `Component` SET `Condition` = 'NOT ALLUSERS' WHERE `Component` = 'UserPath'
INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)
INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)
