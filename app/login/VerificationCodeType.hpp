#pragma once
// Which flow the e-mail code page serves: a correct code creates the account (register_), or
// leads on to choosing a new password (forgetpwd).
enum class VerificationCodeType { register_, forgetpwd };
