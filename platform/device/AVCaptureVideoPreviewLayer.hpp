#pragma once
// The live picture of a capture session (AVCaptureVideoPreviewLayer): a layer that shows what
// the camera sees while its session runs with the camera's input and access is granted, placed
// in its bounds by `videoGravity` and clipped to them. It keeps its session alive.
//
//     auto preview = make<AVCaptureVideoPreviewLayer>(session);
//     preview->videoGravity = AVLayerVideoGravity::resizeAspectFill;
//     preview->setFrame(view()->layer()->bounds());
//     view()->layer()->insertSublayer(preview, 0);
#include "platform/device/AVCaptureSession.hpp"
#include "platform/ui/core/CALayer.hpp"

#include <memory>

enum class AVLayerVideoGravity { resize, resizeAspect, resizeAspectFill };

class AVCaptureVideoPreviewLayer : public CALayer {
public:
    explicit AVCaptureVideoPreviewLayer(std::shared_ptr<AVCaptureSession> session) : session_(std::move(session)) {}

    const std::shared_ptr<AVCaptureSession>& session() const { return session_; }

    AVLayerVideoGravity videoGravity = AVLayerVideoGravity::resizeAspect;

    void drawInContext(CGContext& context) override;

private:
    std::shared_ptr<AVCaptureSession> session_;
};
