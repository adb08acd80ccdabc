#pragma once
// A person's picture (a payee, an invitee, the signed-in user): the photo at `address` through
// the remote-image loader, with the app's default avatar (RI::avatar()) while it loads and when
// it never comes. An empty address, or one that cannot be fetched, shows the default avatar at
// once and drops the view's pending load, so a reused cell never shows the person before's
// photo. The one way the app shows a person, with a photo or without.
//
//     setPersonPhoto(iconImageView_, model->profilePhoto);
#include <memory>
#include <string>

class UIImageView;

void setPersonPhoto(const std::shared_ptr<UIImageView>& imageView, const std::string& address);
