#include "app/wallet/CryptoDepositViewController.hpp"

#include "app/resources/R.hpp"

void CryptoDepositViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(asset && !asset->currency.empty() ? asset->currency + "-" + RS::deposit() : RS::deposit());
}
